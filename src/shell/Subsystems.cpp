/*
 * Holds one process-wide registry of what subsystems plug into the main window: page factories and
 * action handlers keyed by enum, and single slots for the other functions and the two hooks. Each
 * store is a function-local static built on first use, so setters and getters work whatever the
 * order of static initialisation. A setter replaces the previous entry; a getter returns a
 * reference to the stored function, which callers test for emptiness before calling.
 */
#include "shell/Subsystems.h"

#include "core/Permissions.h"
#include "core/Session.h"

#include <map>

namespace shell {

using namespace core;

namespace {
// std::map keeps references to its elements valid across insertions, so a reference from page()
// survives later setPage calls.
std::map<Page, PageFactory>& pages() {
    static std::map<Page, PageFactory> m;
    return m;
}
std::map<Action, ActionHandler>& actions() {
    static std::map<Action, ActionHandler> m;
    return m;
}
ReceiptPrinter& printer() {
    static ReceiptPrinter p;
    return p;
}
MemberPicker& picker() {
    static MemberPicker p;
    return p;
}
ListExporter& exporter() {
    static ListExporter e;
    return e;
}
SaleLinesViewer& linesViewer() {
    static SaleLinesViewer v;
    return v;
}
MemberStatementViewer& statementViewer() {
    static MemberStatementViewer v;
    return v;
}
TemplateDesigner& designer() {
    static TemplateDesigner d;
    return d;
}
MainWindowHook& afterLoginHook() {
    static MainWindowHook h;
    return h;
}
MainWindowHook& onShownHook() {
    static MainWindowHook h;
    return h;
}
} // namespace

void Subsystems::setAfterLogin(MainWindowHook hook) {
    afterLoginHook() = std::move(hook);
}

const MainWindowHook& Subsystems::afterLogin() {
    return afterLoginHook();
}

void Subsystems::setOnShown(MainWindowHook hook) {
    onShownHook() = std::move(hook);
}

const MainWindowHook& Subsystems::onShown() {
    return onShownHook();
}

void Subsystems::setMemberPicker(MemberPicker p) {
    picker() = std::move(p);
}

const MemberPicker& Subsystems::memberPicker() {
    return picker();
}

void Subsystems::setListExporter(ListExporter e) {
    exporter() = std::move(e);
}

const ListExporter& Subsystems::listExporter() {
    return exporter();
}

void Subsystems::setSaleLinesViewer(SaleLinesViewer v) {
    linesViewer() = std::move(v);
}

const SaleLinesViewer& Subsystems::saleLinesViewer() {
    return linesViewer();
}

void Subsystems::setMemberStatement(MemberStatementViewer v) {
    statementViewer() = std::move(v);
}

const MemberStatementViewer& Subsystems::memberStatement() {
    return statementViewer();
}

void showMemberStatement(core::Session& session, const QString& card, QWidget* parent) {
    // The right is checked before the viewer is looked up, so it is asked even when no viewer is
    // plugged in.
    if (!session.checkPermission(core::kRightStatement))
        return;
    if (const MemberStatementViewer& viewer = statementViewer())
        viewer(session, card, parent);
}

void Subsystems::setTemplateDesigner(TemplateDesigner d) {
    designer() = std::move(d);
}

const TemplateDesigner& Subsystems::templateDesigner() {
    return designer();
}

void Subsystems::setReceiptPrinter(ReceiptPrinter p) {
    printer() = std::move(p);
}

const ReceiptPrinter& Subsystems::receiptPrinter() {
    return printer();
}

void Subsystems::setPage(Page page, PageFactory factory) {
    pages()[page] = std::move(factory);
}

void Subsystems::setAction(Action action, ActionHandler handler) {
    actions()[action] = std::move(handler);
}

// operator[] inserts an empty factory for a page never registered, so page(Page::Home) before any
// setPage returns a function that tests false rather than failing.
const PageFactory& Subsystems::page(Page page) {
    return pages()[page];
}

const ActionHandler& Subsystems::action(Action action) {
    return actions()[action];
}

// Erasing the maps leaves references returned earlier by page() or action() dangling; the single
// slots are only emptied, so their references stay valid.
void Subsystems::clear() {
    pages().clear();
    actions().clear();
    printer() = nullptr;
    designer() = nullptr;
    picker() = nullptr;
    linesViewer() = nullptr;
    statementViewer() = nullptr;
    exporter() = nullptr;
    afterLoginHook() = nullptr;
    onShownHook() = nullptr;
}

} // namespace shell
