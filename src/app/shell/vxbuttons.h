#pragma once

// Buttons that draw their own faces from the program's pictures: the face of
// bitmap id + 1000 normally and of id + 3000 while pressed or focused, where
// id is the control id the button carries (objectName "ctl<id>").
//
// clODFaceBttn is a plain bitmap button. clQZExplBttn is a fly-over button:
// flat and muted until the mouse is over it, then raised in full colour.
// clGroupButton also moves the focus to a neighbour button with the arrow keys.
// They are push buttons (default and auto-default as any) with faces of their own.

#include <QPushButton>

// The plain owner-drawn button.
class clODFaceBttn : public QPushButton {
    Q_OBJECT
public:
    clODFaceBttn(QWidget* parent, int id, const QString& text);
    ~clODFaceBttn() override;

    int GetId() const { return Id; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int Id;
};

// The fly-over button.
class clQZExplBttn : public QPushButton {
    Q_OBJECT
public:
    clQZExplBttn(QWidget* parent, int id, const QString& text);
    ~clQZExplBttn() override;

    int GetId() const { return Id; }
    // Off, the button always looks raised. Repainting is the caller's.
    void SetFlyover(bool on) { m_bFlyover = on; }
    bool IsFlyover() const { return m_bFlyover; }
    // True while the mouse is elsewhere: the button is drawn flat.
    bool IsFlat() const { return m_bFlat; }
    // Takes the flat or hot look from where the mouse is now, for a button
    // that missed the mouse's moves while it was busy or hidden.
    void RefreshHover();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SetFlat(bool flat);

    int Id;
    bool m_bFlat = true;
    bool m_bFlyover = true;
};

// A fly-over button of a group: the arrow keys move the focus to the
// neighbour button of that side (a control id, 0 for none).
class clGroupButton : public clQZExplBttn {
    Q_OBJECT
public:
    clGroupButton(int up, int down, int left, int right, QWidget* parent, int id, const QString& text);
    ~clGroupButton() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_iUp;
    int m_iDown;
    int m_iLeft;
    int m_iRight;
};
