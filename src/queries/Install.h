#pragma once

namespace queries {

// Plugs the record and statistics pages, the shift close and the spreadsheet exporter into the main
// window.
void install();

// Each part registers itself; install() calls them all.
void installExporter();
void installRecordPages();
void installStatisticsPages();
void installShifts();

} // namespace queries
