/*
 * Checks how button pictures are recoloured and how the buttons that show them look and behave.
 * The first tests run MuteFace and EmbossFace on tiny images, where single pixels can be followed,
 * and check the colours of the built faces. The fixture then puts buttons on a shown dialog,
 * drives them with simulated mouse and keyboard events, and reads the result from their state and
 * from grabbed pixels. In those grabs the corner pixel (0, 0) tells the edge: the palette's Light
 * colour means raised, Dark means sunken.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <set>

#include "vxbuttons.h"
#include "vxfaces.h"

namespace {

// The image is brought to one format and each pixel is made opaque, so that the values can be
// compared directly with the vga constants and with Rgb().
std::set<QRgb> Colours(const QImage& image)
{
    std::set<QRgb> colours;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y) | 0xFF000000u);
    return colours;
}

// The widget is painted anew at each call, so the answer reflects its state at that moment. A
// single pixel of the colour is enough.
bool Shows(QWidget& w, QRgb colour) { return Colours(w.grab().toImage()).count(colour) != 0; }

QRgb Rgb(const QColor& c) { return c.rgb() | 0xFF000000u; }

TEST(FaceColours, MuteMapsEveryBrightColourAndKeepsBlack)
{
    // Each pair is a colour and its muted form, which is black, gray, light gray or white. Light
    // colours do not share one result: LtCyan goes to LtGray, LtRed to Gray and LtYellow to White.
    const QRgb cases[][2] = {
        {vga::LtRed, vga::Gray},   {vga::LtCyan, vga::LtGray}, {vga::LtGreen, vga::LtGray},
        {vga::LtBlue, vga::Gray},  {vga::LtMagenta, vga::Gray}, {vga::LtYellow, vga::White},
        {vga::Red, vga::Gray},     {vga::Teal, vga::Gray},      {vga::Green, vga::Gray},
        {vga::Navy, vga::Black},   {vga::Purple, vga::Black},   {vga::Olive, vga::Gray},
        {vga::Black, vga::Black},  {vga::White, vga::White},
    };
    for (const auto& [from, to] : cases) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, from);
        MuteFace(image);
        EXPECT_EQ(image.pixel(0, 0), to) << std::hex << from;
    }
}

TEST(FaceColours, EmbossDrawsShadowWithHighlightToTheLowerRight)
{
    QPalette palette;
    // Three different grays keep face, highlight and shadow apart when the pixels are read back.
    palette.setColor(QPalette::Button, QColor(200, 200, 200));
    palette.setColor(QPalette::Light, QColor(250, 250, 250));
    palette.setColor(QPalette::Dark, QColor(100, 100, 100));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 200));
    // The pixel at (1,1) turns into shadow and throws its highlight one step right and down, to
    // (2,2). The one at (0,3) is in the last row, so its highlight would land at (1,4), beyond the
    // 4 by 4 image.
    image.setPixel(1, 1, vga::LtRed);
    image.setPixel(0, 3, vga::Navy);
    EmbossFace(image, palette);
    EXPECT_EQ(image.pixel(1, 1), Rgb(QColor(100, 100, 100)));
    EXPECT_EQ(image.pixel(2, 2), Rgb(QColor(250, 250, 250)));
    EXPECT_EQ(image.pixel(0, 3), Rgb(QColor(100, 100, 100)));
    EXPECT_EQ(image.pixel(1, 3), Rgb(QColor(200, 200, 200))) << "the highlight of (0,3) falls outside";
    EXPECT_EQ(image.pixel(3, 0), Rgb(QColor(200, 200, 200)));
}

TEST(FaceColours, EmbossKeepsOnlyThePictureColoursAndDropsTheLightOnes)
{
    QPalette palette;
    palette.setColor(QPalette::Button, QColor(200, 200, 200));
    palette.setColor(QPalette::Light, QColor(250, 250, 250));
    palette.setColor(QPalette::Dark, QColor(100, 100, 100));
    const QRgb shadow = Rgb(QColor(100, 100, 100));
    // LtYellow, White and LtGray are expected to vanish into this colour, leaving no shadow.
    const QRgb face = Rgb(QColor(200, 200, 200));
    // One pixel has no neighbour whose highlight could fall on it.
    const QRgb cases[][2] = {
        {vga::LtRed, shadow},    {vga::LtCyan, shadow}, {vga::LtGreen, shadow}, {vga::LtBlue, shadow},
        {vga::LtMagenta, shadow}, {vga::Gray, shadow},  {vga::Red, shadow},     {vga::Teal, shadow},
        {vga::Green, shadow},    {vga::Navy, shadow},   {vga::Purple, shadow},  {vga::Olive, shadow},
        {vga::Black, shadow},    {vga::LtYellow, face}, {vga::White, face},     {vga::LtGray, face},
        {face, face},
    };
    for (const auto& [from, to] : cases) {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setPixel(0, 0, from);
        EmbossFace(image, palette);
        EXPECT_EQ(image.pixel(0, 0), to) << std::hex << from;
    }
}

TEST(FaceColours, EveryButtonFaceIsInTheVgaColours)
{
    // The recolouring cases above are given for colours of this set, so a blended shade from
    // smooth scaling or drawing would have no result laid down for it.
    const std::set<QRgb> vgaColours = {vga::Black, vga::Red,    vga::Green,    vga::Olive,   vga::Navy,  vga::Purple,
                                       vga::Teal,  vga::Gray,   vga::LtGray,   vga::LtRed,   vga::LtGreen,
                                       vga::LtYellow, vga::LtBlue, vga::LtMagenta, vga::LtCyan, vga::White};
    for (int id : {1130, 1132, 1134, 1135, 1136, 1137, 1138, 1139, 1140, 1141, 1142, 1143, 1144, 1154, 1155}) {
        const QImage face = BuildButtonFace(id, QString(), QApplication::font(), QSize(24, 24));
        for (QRgb c : Colours(face))
            EXPECT_TRUE(vgaColours.count(c)) << "face " << id << " has " << std::hex << c;
        EXPECT_FALSE(LoadBitmapPicture(id).isNull()) << id;
    }
}

// A dialog with buttons on it, shown and active so that focus moves.
class ButtonsOnDialog : public testing::Test {
protected:
    void SetUp() override
    {
        Dialog.resize(400, 200);
        Cancel = new clQZExplBttn(&Dialog, 134, "&Cancel");
        Cancel->setGeometry(10, 10, 110, 30);
        // The first four numbers name the neighbours above, below, left and right, with 0 for
        // none, and the number after the parent is the button's own. Blank is 143 with 144 on its
        // right; Erase is 144 with 143 on its left.
        Blank = new clGroupButton(141, 0, 0, 144, &Dialog, 143, "&Blank Check");
        Blank->setGeometry(10, 50, 110, 30);
        Erase = new clGroupButton(142, 0, 143, 0, &Dialog, 144, "&Erase");
        Erase->setGeometry(130, 50, 110, 30);
        Play = new clODFaceBttn(&Dialog, 130, "Play");
        Play->setGeometry(10, 90, 80, 30);
        Dialog.show();
        QApplication::setActiveWindow(&Dialog);
        // A window becomes active some time after the request, so the test waits and stops here if
        // it does not happen.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Dialog));
    }

    QWidget Dialog;
    // The buttons are children of Dialog, which deletes them when it is destroyed, so the fixture
    // must not delete them itself.
    clQZExplBttn* Cancel;
    clGroupButton* Blank;
    clGroupButton* Erase;
    clODFaceBttn* Play;
};

TEST_F(ButtonsOnDialog, FlyOverIsMutedAtRestAndInFullColourUnderTheMouse)
{
    EXPECT_TRUE(Cancel->IsFlat());
    EXPECT_FALSE(Shows(*Cancel, vga::LtRed));
    EXPECT_TRUE(Shows(*Cancel, vga::Gray));

    QTest::mouseMove(Cancel, QPoint(20, 15));
    EXPECT_FALSE(Cancel->IsFlat());
    EXPECT_TRUE(Shows(*Cancel, vga::LtRed));
    EXPECT_EQ(Cancel->grab().toImage().pixel(0, 0), Rgb(Cancel->palette().color(QPalette::Light))) << "raised";

    // This point lies outside the four buttons, so the move takes the mouse off Cancel without
    // entering another one.
    QTest::mouseMove(&Dialog, QPoint(300, 180));
    EXPECT_TRUE(Cancel->IsFlat());
    EXPECT_FALSE(Shows(*Cancel, vga::LtRed));
}

TEST_F(ButtonsOnDialog, WithoutFlyOverTheButtonIsRaisedInFullColour)
{
    Cancel->SetFlyover(false);
    // IsFlat still answers true although the button is drawn raised, so it does not describe the
    // look once fly-over is off.
    EXPECT_TRUE(Cancel->IsFlat());
    EXPECT_TRUE(Shows(*Cancel, vga::LtRed));
    EXPECT_EQ(Cancel->grab().toImage().pixel(0, 0), Rgb(Cancel->palette().color(QPalette::Light)));
}

TEST_F(ButtonsOnDialog, DisabledButtonShowsTheEmbossedPicture)
{
    Cancel->setEnabled(false);
    const std::set<QRgb> colours = Colours(Cancel->grab().toImage());
    // Neither the full colour nor the muted gray may remain, which shows that embossing replaces
    // muting. The shadow is taken from the palette's Disabled group.
    EXPECT_FALSE(colours.count(vga::LtRed));
    EXPECT_FALSE(colours.count(vga::Gray));
    EXPECT_TRUE(colours.count(Rgb(Cancel->palette().color(QPalette::Disabled, QPalette::Dark))));
}

TEST_F(ButtonsOnDialog, DisabledFaceButtonIsEmbossedAndRaised)
{
    // Unlike Cancel, this button shows its bright colour without the mouse over it.
    EXPECT_TRUE(Shows(*Play, vga::LtGreen));
    Play->setEnabled(false);
    const QImage face = Play->grab().toImage();
    EXPECT_FALSE(Colours(face).count(vga::LtGreen));
    EXPECT_FALSE(Colours(face).count(vga::Green));
    EXPECT_EQ(face.pixel(0, 0), Rgb(Play->palette().color(QPalette::Disabled, QPalette::Light)));
}

TEST_F(ButtonsOnDialog, DraggingOutWithTheButtonHeldTurnsFlatAndReleasingOutsideDoesNotClick)
{
    QSignalSpy clicked(Cancel, &QAbstractButton::clicked);
    QTest::mouseMove(Cancel, QPoint(20, 15));
    QTest::mousePress(Cancel, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_TRUE(Cancel->isDown());
    // The event is built by hand so that it states the left button as held during the move. At x =
    // 200 it lies outside the button, which is 110 wide.
    QMouseEvent drag(QEvent::MouseMove, QPointF(200, 15), Cancel->mapToGlobal(QPointF(200, 15)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Cancel, &drag);
    EXPECT_TRUE(Cancel->IsFlat());
    QTest::mouseRelease(Cancel, Qt::LeftButton, {}, QPoint(200, 15));
    EXPECT_EQ(clicked.count(), 0);
}

TEST_F(ButtonsOnDialog, ArrowKeysMoveTheFocusToTheNeighbourOfThatSide)
{
    Blank->setFocus();
    ASSERT_TRUE(Blank->hasFocus());
    QTest::keyClick(Blank, Qt::Key_Right);
    EXPECT_TRUE(Erase->hasFocus());
    QTest::keyClick(Erase, Qt::Key_Down);
    EXPECT_TRUE(Erase->hasFocus()) << "no neighbour below";
    QTest::keyClick(Erase, Qt::Key_Up);
    EXPECT_TRUE(Erase->hasFocus()) << "142 is not on this dialog";
    QTest::keyClick(Erase, Qt::Key_Left);
    EXPECT_TRUE(Blank->hasFocus());
    // The focus is back on Blank by now, so disabling Erase does not itself move it.
    Erase->setEnabled(false);
    QTest::keyClick(Blank, Qt::Key_Right);
    EXPECT_TRUE(Blank->hasFocus()) << "a disabled neighbour takes no focus";
}

TEST_F(ButtonsOnDialog, FocusedButtonShowsItsFocusFace)
{
    // Taken while Play is without the focus. The test asks just that the two pictures differ, not
    // where.
    const QImage rest = Play->grab().toImage();
    Play->setFocus();
    ASSERT_TRUE(Play->hasFocus());
    EXPECT_NE(Play->grab().toImage(), rest);
}

TEST_F(ButtonsOnDialog, PressedFaceButtonIsSunkenAndClicks)
{
    QSignalSpy clicked(Play, &QAbstractButton::clicked);
    EXPECT_EQ(Play->grab().toImage().pixel(0, 0), Rgb(Play->palette().color(QPalette::Light)));
    QTest::mousePress(Play, Qt::LeftButton, {}, QPoint(10, 10));
    // Grabbed between press and release, since the sunken edge is expected while the button is
    // held.
    EXPECT_EQ(Play->grab().toImage().pixel(0, 0), Rgb(Play->palette().color(QPalette::Dark)));
    QTest::mouseRelease(Play, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicked.count(), 1);
}

}  // namespace
