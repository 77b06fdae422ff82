/*
 * Draws three small button icons as vector shapes instead of loading images. A factory function
 * hands back a QIcon built on a new PictureEngine, which stores just the kind of picture. When Qt
 * wants a pixmap or paints the icon, paint() reads the application's palette, maps a 16 by 16 grid
 * onto the target rectangle and calls the matching draw function. Colours are worked out on each
 * paint, so a palette change shows at the next one.
 */
#include "ButtonPictures.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>

namespace {

enum class Picture { Folder, Sigma, Disk };

QPainterPath polygon(std::initializer_list<QPointF> points)
{
    // addPolygon() leaves the outline open unless the last point repeats the first; closing it
    // makes the pen draw the final edge and join the corner.
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// Drawn on a 16 by 16 grid; lines of one unit sit on half units so that
// they fall on whole pixels at 16 px.
struct Colours
{
    QColor ink;  // the palette's text: the sigma, and outlines on dark themes
    bool dark;   // a dark window: outlines in ink, brighter fills
    bool disabled;
};

void drawFolder(QPainter &p, const Colours &c)
{
    const QPainterPath back = polygon({{1.5, 3.5}, {5.5, 3.5}, {6.5, 5}, {12.5, 5}, {12.5, 7}, {1.5, 7}});
    const QPainterPath front = polygon({{0.5, 14.5}, {2.7, 7.5}, {15.5, 7.5}, {13.3, 14.5}});
    const QPainterPath arrow =
        polygon({{10.5, 0.8}, {10.5, 4}, {8.5, 4}, {12, 7.6}, {15.5, 4}, {13.5, 4}, {13.5, 0.8}});
    // Disabled and dark both switch the outline to ink, but just disabled also drops the fills,
    // leaving bare lines.
    const QColor outline = c.disabled || c.dark ? c.ink : QColor(0x8a, 0x5a, 0x00);
    const QColor arrowOutline = c.disabled || c.dark ? c.ink : QColor(0x1c, 0x64, 0x1c);
    p.setPen(QPen(outline, 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(c.disabled ? Qt::NoBrush : QBrush(QColor(0xe0, 0xa8, 0x2e)));
    p.drawPath(back);
    p.setBrush(c.disabled ? Qt::NoBrush : QBrush(QColor(0xff, 0xd2, 0x4d)));
    // Painting order matters: the front flap goes over the back, and the arrow comes last so that
    // it lies on top of both.
    p.drawPath(front);
    p.setPen(QPen(arrowOutline, 0.8, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(c.disabled ? Qt::NoBrush : QBrush(QColor(0x3a, 0xa8, 0x3a)));
    p.drawPath(arrow);
}

void drawSigma(QPainter &p, const Colours &c)
{
    const QPainterPath sigma = polygon({{3, 2},      {13, 2},      {13, 5},     {11.6, 5},   {11.1, 3.5},
                                        {5.8, 3.5},  {9.4, 8},     {5.6, 12.5}, {11.3, 12.5}, {11.9, 10.9},
                                        {13.3, 10.9}, {13, 14},    {3, 14},     {3, 12.9},   {7.6, 8},
                                        {3, 3}});
    // Without a pen the points are the exact edge of the glyph; a stroke would thicken it by half
    // the pen's width on every side.
    p.setPen(Qt::NoPen);
    p.setBrush(c.ink);
    p.drawPath(sigma);
}

void drawDisk(QPainter &p, const Colours &c)
{
    const QPainterPath body = polygon({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}});
    const QRectF shutter(4.5, 1.5, 6, 4);
    const QRectF label(3.5, 8.5, 9, 6);
    if (c.disabled) {
        p.setPen(QPen(c.ink, 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(body);
        p.drawRect(shutter);
        p.drawRect(label);
        return;
    }
    const QColor blue = c.dark ? QColor(0x4f, 0x86, 0xd9) : QColor(0x2f, 0x5f, 0xa8);
    const QColor outline = c.dark ? c.ink : QColor(0x1a, 0x35, 0x60);
    p.setPen(QPen(outline, 1, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(blue);
    p.drawPath(body);
    p.setBrush(QColor(0xd8, 0xdd, 0xe4));
    p.drawRect(shutter);
    // Filled with the body's blue and without an outline, so that it looks like a slot cut through
    // the shutter.
    p.fillRect(QRectF(8, 2.5, 1.5, 2), blue);
    p.setBrush(Qt::white);
    p.drawRect(label);
    p.setPen(QPen(QColor(0x9a, 0xa6, 0xb8), 1));
    p.drawLine(QPointF(5, 10.5), QPointF(11, 10.5));
    p.drawLine(QPointF(5, 12.5), QPointF(11, 12.5));
}

class PictureEngine : public QIconEngine
{
public:
    explicit PictureEngine(Picture picture)
        : m_picture(picture)
    {
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const QPalette palette = QGuiApplication::palette();
        const bool disabled = mode == QIcon::Disabled;
        // Lightness runs from 0 to 255, so a window grey of 32 counts as dark and one of 240 as
        // light.
        const Colours colours{palette.color(disabled ? QPalette::Disabled : QPalette::Active, QPalette::WindowText),
                              palette.color(QPalette::Window).lightness() < 128, disabled};
        // The painter may belong to a widget that goes on drawing with it, so the hint, transform,
        // pen and brush are put back at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Pen widths scale too: in a 24 by 24 rectangle the factor is 1.5, and a line of one unit
        // becomes 1.5 pixels wide. Width and height scale separately, so a rectangle that is not
        // square stretches the picture.
        painter->scale(rect.width() / 16.0, rect.height() / 16.0);
        switch (m_picture) {
        case Picture::Folder:
            drawFolder(*painter, colours);
            break;
        case Picture::Sigma:
            drawSigma(*painter, colours);
            break;
        case Picture::Disk:
            drawDisk(*painter, colours);
            break;
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // size is in device pixels already.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size);
        // A new QPixmap has undefined contents, so it must be cleared before anything is drawn
        // with transparency around it.
        pixmap.fill(Qt::transparent);
        {
            // The block ends the painter before the pixmap is changed further and returned.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(), pixmap.size()), mode, state);
        }
        // Set after painting: with a ratio of 2 set earlier, a 32 pixel pixmap would offer the
        // painter 16 logical units, while the rectangle passed to paint() is 32 wide.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine *clone() const override { return new PictureEngine(m_picture); }
    QString key() const override { return QStringLiteral("SumveraPicture"); }

private:
    Picture m_picture;
};

} // namespace

namespace ButtonPictures {

QIcon folder()
{
    // QIcon takes ownership of the engine, so nothing here deletes it.
    return QIcon(new PictureEngine(Picture::Folder));
}

QIcon sigma()
{
    return QIcon(new PictureEngine(Picture::Sigma));
}

QIcon disk()
{
    return QIcon(new PictureEngine(Picture::Disk));
}

} // namespace ButtonPictures
