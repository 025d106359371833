#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <vector>

#include "vxgauge.h"

namespace {

// A frame with the main dialog inside: the status line and the gauge are the
// dialog's children; the frame records the captions it is sent.
class Frame : public QWidget {
public:
    Frame()
    {
        Status = new QLabel(QStringLiteral("Ready"), Dialog);
        Status->setObjectName("ctl151");
        Gauge = new TVxGauge(Dialog);
    }
    bool event(QEvent* e) override
    {
        if (e->type() == clProgressCaptionEvent::kType)
            Captions.push_back(static_cast<clProgressCaptionEvent*>(e)->GetCaption());
        return QWidget::event(e);
    }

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

}  // namespace
