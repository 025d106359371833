#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "platform/clock.h"
#include "vxgauge.h"

namespace {

// A frame with the main dialog inside: the status line and the gauge are the
// dialog's children; the frame records the captions it is sent and the gauge
// runs on a clock of the test. Paints of the gauge are counted.
class Frame : public QWidget {
public:
    Frame()
    {
        resize(400, 300);
        Dialog->resize(400, 300);
        Status = new QLabel(QStringLiteral("Ready"), Dialog);
        Status->setObjectName("ctl151");
        Gauge = new TVxGauge(Dialog, &Clock);
        Gauge->installEventFilter(&Paints);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == clProgressCaptionEvent::kType)
            Captions.push_back(static_cast<clProgressCaptionEvent*>(e)->GetCaption());
        return QWidget::event(e);
    }
    // Shown, with every paint of the showing done.
    void Show()
    {
        show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(this));
        QCoreApplication::processEvents();
        Paints.Values.clear();
        // As if the window had been up a while.
        Clock.Advance(TVxGauge::kPaintIntervalMs);
    }

    // The values that the gauge paints.
    struct PaintRecorder : QObject {
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                Values.push_back(static_cast<TVxGauge*>(o)->value());
            return false;
        }
        std::vector<int> Values;
    };

    pl::ManualClock Clock{1000};
    PaintRecorder Paints;
    QWidget* Dialog = new QWidget(this);
    QLabel* Status;
    TVxGauge* Gauge;
    std::vector<QString> Captions;
};

TEST(Gauge, StepWithTextSetsBarStatusLineAndCaption)
{
    Frame frame;
    frame.Gauge->SetProgress(42, "Loading");
    EXPECT_EQ(frame.Gauge->value(), 42);
    EXPECT_EQ(frame.Status->text(), "Loading");
    frame.Gauge->SetProgress(0, "Ready");
    EXPECT_EQ(frame.Status->text(), "Ready");
    frame.Gauge->SetProgress(100, "Saving");
    EXPECT_EQ(frame.Captions, (std::vector<QString>{"Vexa - Loading 42%", "Vexa - Ready", "Vexa - Saving 100%"}));
}

TEST(Gauge, ANavyBarWithoutPercentageTextUnderItsId)
{
    Frame frame;
    EXPECT_EQ(frame.Gauge->objectName(), "ctl1");
    EXPECT_EQ(frame.Gauge->palette().color(QPalette::Highlight), QColor(0, 0, 128));
    EXPECT_FALSE(frame.Gauge->isTextVisible());
    EXPECT_EQ(frame.Gauge->minimum(), 0);
    EXPECT_EQ(frame.Gauge->maximum(), 100);
}

TEST(Gauge, StepWithoutTextMovesOnlyTheBarAndDispatchesEvents)
{
    Frame frame;
    bool dispatched = false;
    QTimer::singleShot(0, [&] { dispatched = true; });
    frame.Gauge->SetProgress(7, nullptr);
    EXPECT_EQ(frame.Gauge->value(), 7);
    EXPECT_EQ(frame.Status->text(), "Ready");
    EXPECT_TRUE(frame.Captions.empty());
    EXPECT_TRUE(dispatched);
}

// Within one paint interval only the first change of the value is painted;
// 0 and 100 % always are; after the interval the next change is. Every step
// sets the value.
TEST(Gauge, RepaintsAtMostOncePerIntervalExceptAtZeroAndFull)
{
    struct Step {
        std::uint64_t AfterMs;  // since the previous step
        int Value;
        bool Painted;
    };
    const std::vector<Step> steps = {
        {0, 10, true},    // the first change
        {5, 20, false},   // too soon
        {5, 10, false},   // back to what is shown
        {5, 30, false},   // still too soon
        {0, 100, true},   // full: at once
        {1, 0, true},     // zero: at once
        {15, 40, false},  // 15 ms after the last paint
        {1, 50, true},    // 16 ms after it
        {30, 50, false},  // no change, no paint
        {0, 60, true},
    };
    Frame frame;
    frame.Show();
    std::vector<int> painted;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        frame.Clock.Advance(steps[i].AfterMs);
        frame.Gauge->SetProgress(steps[i].Value, "Loading");
        EXPECT_EQ(frame.Gauge->value(), steps[i].Value);
        if (steps[i].Painted)
            painted.push_back(steps[i].Value);
        EXPECT_EQ(frame.Paints.Values, painted);
    }
}

// A step that is not painted still sets the status line and the caption and
// dispatches the events (a Cancel waiting among them is handled at once).
TEST(Gauge, AStepHeldBackStillShowsItsTextAndDispatchesEvents)
{
    Frame frame;
    frame.Show();
    frame.Gauge->SetProgress(10, nullptr);
    bool dispatched = false;
    QTimer::singleShot(0, [&] { dispatched = true; });
    frame.Gauge->SetProgress(11, "Reading");
    EXPECT_EQ(frame.Gauge->value(), 11);
    EXPECT_EQ(frame.Paints.Values, std::vector<int>{10});
    EXPECT_EQ(frame.Status->text(), "Reading");
    EXPECT_EQ(frame.Captions, std::vector<QString>{"Vexa - Reading 11%"});
    EXPECT_TRUE(dispatched);
}

// A value held back is painted once its time is up and events run, also
// when no further step comes.
TEST(Gauge, AHeldBackValueIsPaintedWhenItsTimeComes)
{
    Frame frame;
    frame.Show();
    frame.Gauge->SetProgress(10, nullptr);
    frame.Gauge->SetProgress(57, nullptr);
    QTest::qWait(2 * TVxGauge::kPaintIntervalMs);
    EXPECT_EQ(frame.Paints.Values, std::vector<int>{10}) << "the gauge's clock has not moved";
    frame.Clock.Advance(TVxGauge::kPaintIntervalMs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.Paints.Values.size() == 2; }, 5000));
    EXPECT_EQ(frame.Paints.Values, (std::vector<int>{10, 57}));
}

}  // namespace
