/*
 * Paints two decorative pixmaps with QPainter: a diagonal gradient banner with faint stripes, a
 * bold title and a smaller slogan, and a pale vertical gradient with six translucent circles.
 */
#include "shell/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace shell {

QPixmap bannerPixmap(const QSize& size, const QString& title, const QString& slogan) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
    g.setColorAt(1, QColor(0x2b, 0x9a, 0x8c));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(255, 255, 255, 40));
    // Starting one height to the left lets the 45-degree stripes also cover the lower-left corner;
    // the stripes are 18 pixels apart.
    for (int i = -size.height(); i < size.width(); i += 18)
        p.drawLine(i, size.height(), i + size.height(), 0);
    QFont f = p.font();
    // The title is a quarter of the height, in the top 60%, and the slogan is an eighth, just
    // below; at height 120 that gives 30 px and 15 px.
    f.setPixelSize(size.height() / 4);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(20, 0, size.width() - 40, size.height() * 6 / 10), Qt::AlignLeft | Qt::AlignBottom,
               title);
    f.setPixelSize(size.height() / 8);
    f.setBold(false);
    p.setFont(f);
    p.drawText(QRect(20, size.height() * 6 / 10 + 4, size.width() - 40, size.height() / 3),
               Qt::AlignLeft | Qt::AlignTop, slogan);
    return pm;
}

QPixmap homePixmap(const QSize& size) {
    QPixmap pm(size);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, QColor(0xe8, 0xf3, 0xfb));
    g.setColorAt(1, QColor(0xb9, 0xd8, 0xee));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor(255, 255, 255, 50 + 10 * i));
        // Radii shrink from a third of the height to an eighth. Centres step across sevenths of
        // the width and cycle through three heights.
        const int r = size.height() / (3 + i);
        p.drawEllipse(QPoint(size.width() * (i + 1) / 7, size.height() * (i % 3 + 1) / 4), r, r);
    }
    return pm;
}

} // namespace shell
