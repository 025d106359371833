/*
 * Supplies the pictures and turns them into button faces. LoadBitmapPicture draws or loads a
 * picture, and BuildButtonFace sets it beside the caption on light grey. The caller then recolours
 * the result in place with ApplyFaceColor and, depending on the state, MuteFace or EmbossFace,
 * before PaintFace draws it with its border. The recolouring steps rest on MapColor, which matches
 * exact colours, so nothing may blend colours before them.
 */
#include "vxfaces.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRect>

// Outside any namespace: the resource's initialiser is declared globally.
static void InitFaceResources()
{
    // The static's initialiser runs once, on the first call, so later calls cost nothing.
    static const bool done = [] {
        Q_INIT_RESOURCE(vxfaces);
        return true;
    }();
    (void)done;
}

namespace {

constexpr int kSplashPicture = 1390;
constexpr int kAboutPicture = 1391;
constexpr int kFocusFace = 3000;
constexpr int kNormalFace = 1000;
// Between the picture and the caption, and around the two.
constexpr int kGap = 4;
constexpr int kMargin = 8;

// The programmer on a table: a box with a socket, a device in it, lights and
// the cable to the computer. Drawn without smoothing, in VGA colours only.
QImage ProductPicture(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    const int w = size.width();
    const int h = size.height();
    auto box = [&p](int x, int y, int bw, int bh, QRgb fill) {
        p.fillRect(x, y, bw, bh, QColor::fromRgb(fill));
        p.setPen(QColor::fromRgb(vga::Black));
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1
        // to stay within the filled area.
        p.drawRect(x, y, bw - 1, bh - 1);
    };
    // The cable leaves the box at the back and goes up to the right.
    const int cableY = h / 3;
    // At 240 x 120 this part covers x 180 to 235, ending flush with the upright part, which covers
    // x 232 to 235.
    p.fillRect(w * 3 / 4, cableY - 2, w / 4 - 4, 4, QColor::fromRgb(vga::Navy));
    p.fillRect(w - 8, 4, 4, cableY, QColor::fromRgb(vga::Navy));
    box(w - 12, 2, 12, 8, vga::Gray);
    // Body and front panel.
    box(4, h / 4, w * 3 / 4, h * 3 / 4 - 4, vga::Teal);
    // The panel covers the lower part of the body; both end four pixels above the picture's bottom
    // edge.
    box(4, h - h / 4 - 4, w * 3 / 4, h / 4, vga::Navy);
    // The socket, its lever and the device in it.
    const int sx = w / 8;
    const int sy = h / 4 + 6;
    const int sw = w / 2;
    const int sh = h / 3;
    box(sx, sy, sw, sh, vga::White);
    p.fillRect(sx - 6, sy + 2, 5, 4, QColor::fromRgb(vga::LtRed));
    p.fillRect(sx - 6, sy + 2, 2, sh - 4, QColor::fromRgb(vga::LtRed));
    box(sx + 6, sy + 5, sw - 12, sh - 10, vga::Black);
    box(sx + sw / 2 - sh / 6, sy + sh / 2 - sh / 6, sh / 3, sh / 3, vga::LtCyan);
    for (int x = sx + 8; x < sx + sw - 8; x += 6) {
        p.fillRect(x, sy + 2, 3, 2, QColor::fromRgb(vga::Gray));
        p.fillRect(x, sy + sh - 4, 3, 2, QColor::fromRgb(vga::Gray));
    }
    // Power, busy and error lights.
    const int ly = h - h / 8 - 6;
    const QRgb lights[] = {vga::LtGreen, vga::LtYellow, vga::LtRed};
    // Placed from right to left: at 240 wide the green light is at x 166, the yellow at 154 and
    // the red at 142.
    for (int i = 0; i < 3; ++i)
        box(w * 3 / 4 - 14 - i * 12, ly, 8, 6, lights[i]);
    return image;
}

QRgb Rgb(const QColor& color) { return color.rgb() | 0xFF000000u; }

}  // namespace

QImage LoadBitmapPicture(int id)
{
    if (id == kSplashPicture)
        return ProductPicture(QSize(240, 120));
    if (id == kAboutPicture)
        return ProductPicture(QSize(120, 60));
    // Each picture is read once; the buttons ask for theirs at every paint.
    static QHash<int, QImage> pictures;
    // An id without a picture is remembered too, as a null image, so the resource is not searched
    // again. The table has no lock, so calls must stay on one thread.
    if (const auto found = pictures.constFind(id); found != pictures.constEnd())
        return *found;
    // The resource must be registered before a ":/" path can be opened.
    InitFaceResources();
    QImage picture(QStringLiteral(":/vexawin/bmp/%1.xpm").arg(id));
    if (!picture.isNull())
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    pictures.insert(id, picture);
    return picture;
}

QSize ButtonFaceSize(int bitmapId, const QString& caption, const QFont& font)
{
    // Focus faces have no picture of their own: 3012 is measured with the picture of 1012.
    const QImage picture = LoadBitmapPicture(bitmapId >= kFocusFace ? bitmapId - 2000 : bitmapId);
    const QSize text = caption.isEmpty() ? QSize() : QFontMetrics(font).size(Qt::TextShowMnemonic, caption);
    const int width = picture.width() + (caption.isEmpty() ? 0 : kGap + text.width());
    // The margin counts twice in the width but once in the height. A picture 20 wide with a
    // caption 40 wide gives 20 + 4 + 40 + 16 = 80.
    return QSize(width + 2 * kMargin, std::max(picture.height(), text.height()) + kMargin);
}

QImage BuildButtonFace(int bitmapId, const QString& caption, const QFont& font, QSize size)
{
    const bool focused = bitmapId >= kFocusFace;
    const QImage picture = LoadBitmapPicture(focused ? bitmapId - (kFocusFace - kNormalFace) : bitmapId);
    QImage face(size, QImage::Format_RGB32);
    face.fill(vga::LtGray);

    QFont plain(font);
    // Smoothed text would leave in-between greys at the letter edges, which the exact colour
    // matching of the later steps would miss.
    plain.setStyleStrategy(QFont::NoAntialias);
    const QSize text = caption.isEmpty() ? QSize() : QFontMetrics(plain).size(Qt::TextShowMnemonic, caption);
    const int group = picture.width() + (caption.isEmpty() ? 0 : kGap + text.width());
    // Picture and caption are centred as one group. When they are too wide the left edge stays at
    // 2, so the caption's end is cut rather than the picture.
    const int x0 = std::max(2, (size.width() - group) / 2);

    QPainter p(&face);
    p.drawImage(x0, (size.height() - picture.height()) / 2, picture);
    if (!caption.isEmpty()) {
        p.setFont(plain);
        p.setPen(QColor::fromRgb(vga::Black));
        const QRect textRect(x0 + picture.width() + kGap, 0, text.width() + 1, size.height());
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, caption);
    }
    // The painter has to let go of the image before pixels are written directly and the image is
    // returned.
    p.end();

    if (focused) {
        // A dotted frame around picture and caption, every other pixel.
        const QRect frame = QRect(x0 - 3, 2, group + 6, size.height() - 4) & face.rect();
        for (int x = frame.left(); x <= frame.right(); x += 2) {
            face.setPixel(x, frame.top(), vga::Black);
            face.setPixel(x, frame.bottom(), vga::Black);
        }
        for (int y = frame.top(); y <= frame.bottom(); y += 2) {
            face.setPixel(frame.left(), y, vga::Black);
            face.setPixel(frame.right(), y, vga::Black);
        }
    }
    return face;
}

void MapColor(QImage& image, QRgb from, QRgb to)
{
    // The loop below reads each pixel as one 32-bit value, which only these two formats allow here
    // without conversion.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The pixel's alpha is forced to full for the comparison, so from must be opaque as
            // well. Fully transparent pixels are left alone: their value is often 0, which would
            // otherwise pass for black and fill the background.
            if ((line[x] | 0xFF000000u) == from && qAlpha(line[x]) != 0)
                line[x] = to;
        }
    }
}

void ApplyFaceColor(QImage& image, const QPalette& palette)
{
    MapColor(image, vga::LtGray, Rgb(palette.color(QPalette::Button)));
}

void MuteFace(QImage& image)
{
    // The pairs run one after another over the whole image, so a target must not appear as a later
    // source, or a pixel would be changed twice. Here the targets are only black, the two greys
    // and white, none of which is a source.
    static constexpr QRgb map[][2] = {
        {vga::LtRed, vga::Gray},   {vga::LtCyan, vga::LtGray}, {vga::LtGreen, vga::LtGray},
        {vga::LtBlue, vga::Gray},  {vga::LtMagenta, vga::Gray}, {vga::LtYellow, vga::White},
        {vga::Red, vga::Gray},     {vga::Teal, vga::Gray},      {vga::Green, vga::Gray},
        {vga::Navy, vga::Black},   {vga::Purple, vga::Black},   {vga::Olive, vga::Gray},
    };
    for (const auto& [from, to] : map)
        MapColor(image, from, to);
}

void EmbossFace(QImage& image, const QPalette& palette)
{
    const QRgb face = Rgb(palette.color(QPalette::Button));
    // Black on the face colour.
    const QRgb reduce[][2] = {
        {vga::LtRed, vga::Black},     {vga::LtCyan, vga::Black}, {vga::LtGreen, vga::Black},
        {vga::LtBlue, vga::Black},    {vga::LtMagenta, vga::Black}, {vga::LtYellow, face},
        {vga::White, face},           {vga::Gray, vga::Black},   {vga::LtGray, face},
        {vga::Red, vga::Black},       {vga::Teal, vga::Black},   {vga::Green, vga::Black},
        {vga::Navy, vga::Black},      {vga::Purple, vga::Black}, {vga::Olive, vga::Black},
    };
    for (const auto& [from, to] : reduce)
        MapColor(image, from, to);

    // The copies share pixels with image until MapColor writes to them. After that the loop can
    // overwrite image while reading its neighbours' old state from light and mask.
    QImage light = image;  // white where the picture is
    MapColor(light, vga::Black, vga::White);
    QImage mask = image;  // black where the picture is, white elsewhere
    MapColor(mask, face, vga::White);

    for (int y = image.height() - 1; y >= 0; --y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        const auto* maskLine = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        const auto* lightLine = y > 0 ? reinterpret_cast<const QRgb*>(light.constScanLine(y - 1)) : nullptr;
        for (int x = 0; x < image.width(); ++x) {
            const QRgb shifted = (lightLine != nullptr && x > 0) ? lightLine[x - 1] : line[x];
            // A black mask pixel forces black, and a white one lets the shifted copy through. A
            // single black dot at (5, 5) thus stays black, (6, 6) turns white and the rest keeps
            // the face colour. Row 0 and column 0 have no upper left neighbour and use their own
            // pixel.
            line[x] = (shifted & maskLine[x]) | 0xFF000000u;
        }
    }
    // The palette's shades come in last, because the masking above works only with pure black and
    // white.
    MapColor(image, vga::White, Rgb(palette.color(QPalette::Light)));
    MapColor(image, vga::Black, Rgb(palette.color(QPalette::Dark)));
}

void PaintFace(QPainter& painter, const QRect& client, const QImage& face, QPoint origin, FaceBorder border,
               const QPalette& palette)
{
    const QRect inner = client.adjusted(1, 1, -1, -1);
    painter.save();
    // A shifted face would otherwise run over the border's pixels.
    painter.setClipRect(inner);
    // Shows in the strip that a shifted face leaves bare.
    painter.fillRect(inner, palette.color(QPalette::Button));
    painter.drawImage(inner.topLeft() - origin, face);
    // Lifts the clip, which would otherwise cut off the border's left and top lines.
    painter.restore();

    const QRect r = client.adjusted(0, 0, -1, -1);
    const QColor face3d = palette.color(QPalette::Button);
    // Without a border the lines are still drawn, in the button colour, so that no earlier raised
    // or sunken edge remains.
    QColor first = face3d;
    QColor second = face3d;
    if (border == FaceBorder::Raised) {
        first = palette.color(QPalette::Light);
        second = palette.color(QPalette::Dark);
    } else if (border == FaceBorder::Sunken) {
        first = palette.color(QPalette::Dark);
        second = palette.color(QPalette::Light);
    }
    painter.setPen(first);
    painter.drawLine(r.bottomLeft(), r.topLeft());
    painter.drawLine(r.topLeft(), r.topRight());
    // Drawn second, this colour also takes the top right and bottom left corners, which both pairs
    // of lines share.
    painter.setPen(second);
    painter.drawLine(r.topRight(), r.bottomRight());
    painter.drawLine(r.bottomRight(), r.bottomLeft());
}
