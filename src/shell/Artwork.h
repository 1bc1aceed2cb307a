#pragma once

#include <QPixmap>
#include <QString>

namespace shell {

// Pictures drawn by the program itself, so that it needs no image files to look finished.
QPixmap bannerPixmap(const QSize& size, const QString& title, const QString& slogan);
QPixmap homePixmap(const QSize& size);

} // namespace shell
