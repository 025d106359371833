#pragma once

// The program's pictures and the faces of its own buttons.
//
// Every picture is drawn in the 16 colours of the VGA palette, because the
// button faces are recoloured by exact colour: the face colour of the picture
// (light grey) becomes the style's button colour, an idle fly-over button
// shows muted colours and a disabled one an embossed two-tone picture.

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QSize>
#include <QString>

class QFont;
class QPainter;
class QRect;

namespace vga {
inline constexpr QRgb Black = 0xFF000000;
inline constexpr QRgb Red = 0xFF800000;
inline constexpr QRgb Green = 0xFF008000;
inline constexpr QRgb Olive = 0xFF808000;
inline constexpr QRgb Navy = 0xFF000080;
inline constexpr QRgb Purple = 0xFF800080;
inline constexpr QRgb Teal = 0xFF008080;
inline constexpr QRgb Gray = 0xFF808080;
inline constexpr QRgb LtGray = 0xFFC0C0C0;
inline constexpr QRgb LtRed = 0xFFFF0000;
inline constexpr QRgb LtGreen = 0xFF00FF00;
inline constexpr QRgb LtYellow = 0xFFFFFF00;
inline constexpr QRgb LtBlue = 0xFF0000FF;
inline constexpr QRgb LtMagenta = 0xFFFF00FF;
inline constexpr QRgb LtCyan = 0xFF00FFFF;
inline constexpr QRgb White = 0xFFFFFFFF;
}  // namespace vga

// The picture of a bitmap id, with a transparent background; a null image
// when the program has no picture of that id. 1390 and 1391 are the product
// picture of the splash and the About page.
[[nodiscard]] QImage LoadBitmapPicture(int id);

// The face of an owner-drawn button: the picture of bitmap id (a face id of
// 3000 and more shows the picture of id - 2000 with a focus frame) and the
// caption beside it, in black, on light grey, size pixels large.
[[nodiscard]] QImage BuildButtonFace(int bitmapId, const QString& caption, const QFont& font, QSize size);

// The face's size for a picture and caption.
[[nodiscard]] QSize ButtonFaceSize(int bitmapId, const QString& caption, const QFont& font);

// Paints colour to wherever the image has colour from.
void MapColor(QImage& image, QRgb from, QRgb to);

// The light grey of a picture becomes the style's button colour.
void ApplyFaceColor(QImage& image, const QPalette& palette);
// The muted colours of an idle fly-over button.
void MuteFace(QImage& image);
// The two-tone picture of a disabled button: the picture in the shadow colour
// with a highlight copy one pixel to the lower right, on the face colour.
void EmbossFace(QImage& image, const QPalette& palette);

// How a button's one-pixel border looks.
enum class FaceBorder { Raised, Sunken, None };

// Draws face into the client rectangle shrunk by one pixel, the face's point
// origin at that rectangle's top left, then the border around it.
void PaintFace(QPainter& painter, const QRect& client, const QImage& face, QPoint origin, FaceBorder border,
               const QPalette& palette);
