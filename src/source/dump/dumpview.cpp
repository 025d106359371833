/*
 * Puts the editor on screen as a Qt scroll area: events become calls on Ed, and paintEvent draws
 * the bytes, selection and caret that result. Key presses, clicks, drags, scroll bar moves and
 * commands such as Goto pass through Run, which catches a failing call and then has Sync bring
 * scroll bars and signals in line with the editor. While the bars are being set, the Syncing flag
 * keeps their own signals from coming back as scroll calls. The stored position is applied at the
 * first resize, when the number of visible rows is known.
 */
#include "dumpview.h"

#include <algorithm>
#include <exception>
#include <vector>

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "dumpdlg.h"
#include "dumperr.h"
#include "dumpline.h"
#include "dumpopt.h"

namespace {

const QColor ltCyan(0x00, 0xFF, 0xFF);
const QColor gray(0x80, 0x80, 0x80);
const QColor black(0x00, 0x00, 0x00);
const QColor ltBlue(0x00, 0x00, 0xFF);

// The interval of the scroll while a drag holds the pointer above or below.
constexpr int dragTickMs = 50;

// Called from the constructor's initialiser list, so it only stores the pointer; window() is asked
// for when a port is used, to give the dialog its parent.
DumpPorts DialogPorts(clDumpClient* view)
{
    DumpPorts ports;
    ports.fill = [view](FILL_INFO& fill, std::uint32_t start, std::uint32_t size) {
        TFillDlg dlg(view->window(), &fill, start, size);
        return dlg.exec() == QDialog::Accepted;
    };
    ports.gotoAdrs = [view](std::uint32_t& adrs) {
        TGoToDlg dlg(view->window(), &adrs);
        return dlg.exec() == QDialog::Accepted;
    };
    ports.search = [view](SRCH_INFO& srch) {
        clSrchDlg dlg(view->window(), &srch);
        return dlg.exec() == QDialog::Accepted;
    };
    ports.report = [view](std::uint16_t id, ERR_TYPE type, std::uint8_t opt, const std::string& arg) {
        return DumpReport(view->window(), id, type, opt, arg);
    };
    // Override cursors stack, so each call with true needs one with false, or the wait cursor
    // stays.
    ports.busy = [](bool on) {
        if (on)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };
    return ports;
}

}  // namespace

// buf is dereferenced at once and must not be null, and the buffer must outlive the editor, which
// keeps a reference to it. opts may be null.
clDumpClient::clDumpClient(TDumpOptSet* opts, clHugeBuffer<unsigned char>* buf, QWidget* parent)
    : QAbstractScrollArea(parent), Opts(opts), Buf(buf), Ed(*buf, opts, DialogPorts(this))
{
    setObjectName(QStringLiteral("dumpView"));
    setFocusPolicy(Qt::StrongFocus);
    // Bars that are there at all times keep the viewport's size, and so the rows and columns,
    // independent of the ranges set in SyncScrollBars.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // paintEvent fills the whole viewport, so Qt need not clear it first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setCursor(Qt::ArrowCursor);
    // A whole column is drawn as one string, while selection and caret are placed by cell width,
    // so each character must be as wide as the 0 measured below.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    const QFontMetrics fm(font);
    Ed.SetMetrics(fm.horizontalAdvance(QLatin1Char('0')), fm.height());
    // ViewMode stands for its group: when it is set, LineWidth and EndianType are read without a
    // test of their own.
    if (opts && opts->ViewMode)
        Ed.Init(opts->LineWidth->GetValue(), opts->ViewMode->GetValue(), opts->EndianType->GetValue());
    else
        Ed.Init(16, 1, 1);
    if (opts && opts->Find) {
        Ed.Srch().FindText = opts->Find->GetValue().substr(0, 32);
        Ed.Srch().ReplText = opts->Replace->GetValue().substr(0, 32);
    }
    // Taken from the last address instead of each line's own, so that the address column has the
    // same width on every line.
    Digits = AdrsDigits(Ed.Cursor().Last());
    DragTimer.setInterval(dragTickMs);
    connect(&DragTimer, &QTimer::timeout, this, &clDumpClient::DragTick);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!Syncing)
            Run([&] { Ed.ScrollTo(v); });
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int v) {
        if (!Syncing)
            Run([&] { Ed.Cursor().ScrollHTo(v); });
    });
}

clDumpClient::~clDumpClient() = default;

QString clDumpClient::GetAdrsFormat(std::uint32_t adrs) const
{
    return QString::fromStdString(FormatAdrs(Digits, adrs));
}

bool clDumpClient::IsCaretShown() const { return hasFocus() && Ed.Cursor().HasCaret(); }

// With an 8 by 16 cell, 16 bytes a line, units of 1 and 4 address digits this gives 605 by 160
// pixels, plus the frame twice and the bar once in each direction.
QSize clDumpClient::sizeHint() const
{
    const int edge = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const DumpLayout& lay = Ed.Cursor().Layout();
    return {lay.InitialWidth(edge, bar), lay.InitialHeight(edge, bar)};
}

// Writes into the options through the references GetValue returns. Find is tested for the whole
// group: Replace, CurAdrs, DumpStart and BinMode must be set along with it.
void clDumpClient::StoreOptions()
{
    if (!Opts || !Opts->Find)
        return;
    Opts->Find->GetValue() = Ed.Srch().FindText;
    Opts->Replace->GetValue() = Ed.Srch().ReplText;
    Opts->CurAdrs->GetValue() = Ed.Cursor().HasCaret() ? Ed.Cursor().CaretAdrs() : Ed.Cursor().First();
    Opts->DumpStart->GetValue() = Ed.Cursor().TopAdrs();
    // The column is stored when it changed (a stored value other than 0 and
    // 1 stands for the hex column and reads back the same).
    const std::uint8_t pane = Ed.Cursor().Pane() == DumpPane::Hex ? 1 : 0;
    if ((Opts->BinMode->GetValue() == 0 ? 0 : 1) != pane)
        Opts->BinMode->GetValue() = pane;
}

void clDumpClient::RestoreFromOptions()
{
    // Set before the early return, so later resizes leave the position alone even when there was
    // nothing to restore.
    Restored = true;
    DumpCursor& cur = Ed.Cursor();
    if (!Opts || !Opts->DumpStart || !cur.HasCaret())
        return;
    // An address outside the buffer starts the view at its first address.
    const auto inBuffer = [&](std::uint32_t a) { return a >= cur.First() && a <= cur.Last() ? a : cur.First(); };
    const std::uint32_t top = inBuffer(Opts->DumpStart->GetValue());
    const std::uint32_t a = inBuffer(Opts->CurAdrs->GetValue());
    cur.ScrollTo(static_cast<int>(cur.LineOf(top)));
    const DumpPane pane = Opts->BinMode->GetValue() == 0 ? DumpPane::Text : DumpPane::Hex;
    const int row = static_cast<int>(cur.LineOf(a)) - cur.VPos();
    if (row >= 0 && row < cur.Rows()) {
        cur.Place(pane, row, cur.ColumnOf(a));
    } else {
        // The stored address is off screen: Place chooses the column from the top left cell, then
        // ShowAdrs brings the address into view.
        cur.Place(pane, 0, 0);
        cur.ShowAdrs(a, a);
    }
}

void clDumpClient::Failed(const std::exception_ptr& error)
{
    // The buffer failed (memory, size): the window closes, and the program's
    // guard hears of it once this event is over.
    QTimer::singleShot(0, window(), [w = window()] { w->close(); });
    // The lambda holds a copy of the exception_ptr, so the exception outlives the catch block;
    // qApp as context lets the call come even if the window is gone by then.
    QTimer::singleShot(0, qApp, [error] { std::rethrow_exception(error); });
}

// Wraps a call on the editor so that an exception from it does not reach Qt's event code. The
// selection is noted before the call, as Sync can't otherwise tell one that was dropped from one
// that never existed; Sync runs after a failure too.
void clDumpClient::Run(const std::function<void()>& f)
{
    const bool wasSelected = Ed.Selection().shown;
    try {
        f();
    } catch (...) {
        Failed(std::current_exception());
    }
    Sync(wasSelected);
}

// SelectionMade goes out after each call that leaves a selection, even an unchanged one, but
// SelectionCleared only when a shown one has gone. CaretMoved is held back while the address
// equals the last one reported.
void clDumpClient::Sync(bool wasSelected)
{
    SyncScrollBars();
    viewport()->update();
    if (Ed.Selection().shown)
        emit SelectionMade();
    else if (wasSelected)
        emit SelectionCleared();
    if (Ed.Cursor().HasCaret() && ReportedAdrs != Ed.Cursor().CaretAdrs()) {
        ReportedAdrs = Ed.Cursor().CaretAdrs();
        emit CaretMoved(*ReportedAdrs);
    }
}

void clDumpClient::SyncScrollBars()
{
    const DumpCursor& cur = Ed.Cursor();
    // setRange and setValue can both emit valueChanged, hence the flag around them. Each range is
    // set before its value, because setValue clamps to the range in force and an old, shorter one
    // would cut the new position.
    Syncing = true;
    verticalScrollBar()->setRange(0, cur.VRange());
    verticalScrollBar()->setPageStep(cur.Rows());
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setValue(cur.VPos());
    horizontalScrollBar()->setRange(0, cur.HRange());
    horizontalScrollBar()->setPageStep(cur.Cols());
    horizontalScrollBar()->setSingleStep(1);
    horizontalScrollBar()->setValue(cur.HPos());
    Syncing = false;
}

void clDumpClient::resizeEvent(QResizeEvent* e)
{
    QAbstractScrollArea::resizeEvent(e);
    const DumpLayout& lay = Ed.Cursor().Layout();
    // Counts whole cells only: 330 pixels at 16 a line make 20 rows, and paintEvent adds the cut
    // one itself.
    Ed.Cursor().SetClient(viewport()->height() / lay.r, viewport()->width() / lay.c);
    if (!Restored)
        RestoreFromOptions();
    // Passing the present state as the earlier one means a resize never reports a selection as
    // cleared.
    Sync(Ed.Selection().shown);
}

// Lines are painted from the cursor's position, so a scroll redraws them instead of shifting
// pixels.
void clDumpClient::scrollContentsBy(int, int) { viewport()->update(); }

// Refusing the focus change lets Tab and Backtab arrive in keyPressEvent, which maps both to
// DumpKey::Tab.
bool clDumpClient::focusNextPrevChild(bool) { return false; }

// Repainted on gain and loss of focus because IsCaretShown depends on it.
void clDumpClient::focusInEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusInEvent(e);
    viewport()->update();
}

void clDumpClient::focusOutEvent(QFocusEvent* e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

// HPos counts characters, not pixels: at HPos 3 with a cell 8 wide, client x 10 is document x 34.
int clDumpClient::DocX(int x) const { return x + Ed.Cursor().HPos() * Ed.Cursor().Layout().c; }

void clDumpClient::paintEvent(QPaintEvent*)
{
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), ltCyan);
    const DumpCursor& cur = Ed.Cursor();
    if (!cur.HasCaret())
        return;
    const DumpLayout& lay = cur.Layout();
    // The reverse of DocX: from here on all x values are document positions.
    p.translate(-cur.HPos() * lay.c, 0);
    p.setFont(font());
    // The lines on screen, the one cut by the bottom edge included.
    const int rows = viewport()->height() / lay.r + 1;
    const std::uint32_t top = cur.TopAdrs();
    // One past the last byte to draw, in 64 bits since FFFFFFFFh + 1 does not fit in 32. With top
    // FFE0h, last address FFFFh and 10 rows of 16 bytes, end is 10000h instead of 10080h, and 32
    // bytes are read.
    const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{top} + std::uint64_t(rows) * lay.L, std::uint64_t{cur.Last()} + 1);
    const auto count = static_cast<std::size_t>(end - top);
    std::vector<unsigned char> bytes(count);
    // Caught here and not through Run, whose Sync would ask for yet another paint.
    try {
        Buf->GetCode(top, static_cast<std::uint32_t>(end - 1), bytes.data());
    } catch (...) {
        Failed(std::current_exception());
        return;
    }
    const int lines = static_cast<int>((count + static_cast<std::size_t>(lay.L) - 1) / static_cast<std::size_t>(lay.L));
    const int ascent = QFontMetrics(font()).ascent();
    p.setPen(QPen(gray, 1));
    p.drawLine(lay.HexSeparatorX(), 0, lay.HexSeparatorX(), lines * lay.r);
    p.drawLine(lay.TextSeparatorX(), 0, lay.TextSeparatorX(), lines * lay.r);
    const DumpSelection& sel = Ed.Selection();
    const int gc = lay.GroupChars();
    DumpLine line;
    for (int i = 0; i < lines; ++i) {
        const std::uint32_t lineAdrs = top + static_cast<std::uint32_t>(i * lay.L);
        const int n = static_cast<int>(std::min<std::size_t>(lay.L, count - static_cast<std::size_t>(i * lay.L)));
        RenderLine(bytes.data() + i * lay.L, n, lay, Ed.Endian(), line);
        const int y = i * lay.r;
        const int base = y + ascent;
        p.setPen(gray);
        p.drawText(DumpLayout::leftMargin, base, QString::fromStdString(FormatAdrs(Digits, lineAdrs)));
        p.setPen(black);
        p.drawText(lay.HexX(), base, QString::fromLatin1(line.hex, line.hexLen));
        p.setPen(ltBlue);
        p.drawText(lay.TextX(), base, QString::fromLatin1(line.text, line.textLen));
        if (!sel.shown)
            continue;
        // The groups whose first byte lies in the selection, inverted.
        const std::int64_t lo = std::int64_t{sel.Lo()} - lineAdrs;
        const std::int64_t hi = std::int64_t{sel.Hi()} - lineAdrs;
        // Rounded up, so a group that starts before the selection is left out: with units of 4, lo
        // 4 gives group 1 but lo 5 gives group 2. A selection that began on an earlier line has a
        // negative lo and starts at group 0.
        const int g0 = static_cast<int>(std::max<std::int64_t>(0, (lo + lay.u - 1) / lay.u));
        // Division truncates toward zero, so a hi of -1 over 4 would pick group 0 although the
        // selection ended on an earlier line; -1 makes g0 exceed g1, and the line is skipped.
        const int g1 = static_cast<int>(std::min<std::int64_t>((n + lay.u - 1) / lay.u - 1, hi < 0 ? -1 : hi / lay.u));
        if (lo > std::int64_t{n} - 1 || g0 > g1)
            continue;
        const int b0 = g0 * lay.u;
        // A partial last group ends with the line: 6 bytes in units of 4 stop at 6, not 8.
        const int b1 = std::min(n, (g1 + 1) * lay.u);
        p.fillRect(lay.GroupX(g0), y, (g1 - g0 + 1) * gc * lay.c, lay.r, black);
        p.setPen(ltCyan);
        p.drawText(lay.GroupX(g0), base, QString::fromLatin1(line.hex + g0 * gc, (g1 - g0 + 1) * gc));
        p.fillRect(lay.TextCellX(b0), y, (b1 - b0) * lay.c, lay.r, ltBlue);
        p.drawText(lay.TextCellX(b0), base, QString::fromLatin1(line.text + b0, b1 - b0));
    }
    // Drawn last, since XOR with white inverts whatever is already there: black on cyan turns to
    // white on red, and the character under the caret stays readable.
    if (IsCaretShown()) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p.fillRect(cur.CaretX(), cur.Row() * lay.r, cur.CaretWidth(), lay.r, Qt::white);
    }
}

void clDumpClient::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers();
    e->accept();
    // Ignored events go on to the parent widget, whereas Ctrl keys stay accepted even when they
    // post nothing.
    if (mods & (Qt::AltModifier | Qt::MetaModifier)) {
        e->ignore();
        return;
    }
    if (mods & Qt::ControlModifier) {
        // The letters that no shortcut of the frame took (Ctrl+Shift+S and
        // the like); every other key with Ctrl does nothing.
        int id = 0;
        switch (e->key()) {
        case Qt::Key_A:
        case Qt::Key_N: id = cmSearchAgain; break;
        case Qt::Key_F: id = cmFill; break;
        case Qt::Key_G: id = cmGoto; break;
        case Qt::Key_R: id = cmReplace; break;
        case Qt::Key_S: id = cmSearch; break;
        default: break;
        }
        // Queued, so that whatever receives CommandPosted runs after this key event has returned.
        if (id)
            QMetaObject::invokeMethod(this, [this, id] { emit CommandPosted(id); }, Qt::QueuedConnection);
        return;
    }
    const bool shift = mods & Qt::ShiftModifier;
    std::optional<DumpKey> key;
    switch (e->key()) {
    case Qt::Key_Left: key = DumpKey::Left; break;
    case Qt::Key_Right: key = DumpKey::Right; break;
    case Qt::Key_Up: key = DumpKey::Up; break;
    case Qt::Key_Down: key = DumpKey::Down; break;
    case Qt::Key_Home: key = DumpKey::Home; break;
    case Qt::Key_End: key = DumpKey::End; break;
    case Qt::Key_PageUp: key = DumpKey::PageUp; break;
    case Qt::Key_PageDown: key = DumpKey::PageDown; break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: key = DumpKey::Tab; break;
    case Qt::Key_Escape:
        QMetaObject::invokeMethod(window(), &QWidget::close, Qt::QueuedConnection);
        return;
    case Qt::Key_Insert:
        QMetaObject::invokeMethod(this, [this] { emit CommandPosted(cmCopy); }, Qt::QueuedConnection);
        return;
    case Qt::Key_F3:
        QMetaObject::invokeMethod(this, [this] { emit CommandPosted(cmSearchAgain); }, Qt::QueuedConnection);
        return;
    default: break;
    }
    if (key) {
        Run([&] { Ed.Key(*key, shift); });
        return;
    }
    // The buffer takes one byte for each character typed, hence Latin-1; keys that yield no text
    // leave this empty.
    const QByteArray typed = e->text().toLatin1();
    if (typed.isEmpty()) {
        // A modifier on its own is no key press of the view.
        const int k = e->key();
        if (k != Qt::Key_Shift && k != Qt::Key_Control && k != Qt::Key_Alt && k != Qt::Key_Meta &&
            k != Qt::Key_CapsLock && k != Qt::Key_NumLock && k != Qt::Key_AltGr)
            Run([&] { Ed.OtherKey(shift); });
        return;
    }
    Run([&] {
        for (const char ch : typed)
            Ed.TypeChar(static_cast<unsigned char>(ch), shift);
    });
}

void clDumpClient::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // The timer starts with the press because a pointer held still outside the view sends no move
    // events, yet the scroll has to go on.
    Dragging = true;
    DragTimer.start();
    const QPoint at = e->position().toPoint();
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    Run([&] { Ed.Press(DocX(at.x()), at.y() / Ed.Cursor().Layout().r, shift); });
}

void clDumpClient::mouseMoveEvent(QMouseEvent* e)
{
    // Only the left button drags a selection.
    if (!(e->buttons() & Qt::LeftButton) || (e->modifiers() & Qt::ShiftModifier))
        return;
    const QPoint at = e->position().toPoint();
    const DumpCursor& cur = Ed.Cursor();
    // On the outermost pixel or beyond, the caret's own place is passed on, so Drag gets a cell on
    // screen and the scrolling is left to DragTick.
    int x = cur.CaretX();
    int row = cur.Row();
    if (viewport()->rect().adjusted(1, 1, -1, -1).contains(at)) {
        x = DocX(at.x());
        row = at.y() / cur.Layout().r;
    }
    Run([&] { Ed.Drag(x, row); });
}

void clDumpClient::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton)
        return;
    Dragging = false;
    DragTimer.stop();
}

void clDumpClient::DragTick()
{
    // The real button state is asked as well, since the release may have gone to another window
    // and left Dragging set.
    if (!Dragging || !(QApplication::mouseButtons() & Qt::LeftButton)) {
        Dragging = false;
        DragTimer.stop();
        return;
    }
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    const int r = Ed.Cursor().Layout().r;
    // Upwards the pointer must be more than a line away: with lines of 16 pixels, -16 does not
    // scroll and -17 does. Downwards one pixel past the height is enough.
    if (at.y() < -r)
        Run([&] { Ed.DragScroll(-1); });
    else if (at.y() > viewport()->height())
        Run([&] { Ed.DragScroll(1); });
}

void clDumpClient::CmGoto()
{
    std::uint32_t local = 0;
    // A reference, so an address that Ed.Goto leaves in it is kept in the option for the next
    // time; without the option it ends with this call.
    std::uint32_t& last = Opts && Opts->Goto ? Opts->Goto->GetValue() : local;
    Run([&] { Ed.Goto(last); });
}

int clDumpClient::CmSearchAgain()
{
    // Remains the answer if the search throws, as Run catches the exception and returns normally.
    int answer = resAbort;
    Run([&] { answer = Ed.SearchAgain(); });
    return answer;
}

bool clDumpClient::CmCopy()
{
    std::optional<DumpCopy> copy;
    Run([&] { copy = Ed.Copy(); });
    if (!copy)
        return false;
    auto* data = new QMimeData;
    data->setText(QString::fromLatin1(copy->text.data(), static_cast<qsizetype>(copy->text.size())));
    if (BinFormat && copy->image)
        data->setData(QString::fromLatin1(dumpImageMime), QByteArray(copy->image->data(), static_cast<qsizetype>(copy->image->size())));
    // The clipboard takes ownership of data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(data);
    // The text is already on the clipboard at this point: the report only tells that no image went
    // with it, and the copy still counts as done.
    if (!BinFormat)
        (void)DumpReport(this, rptNoBinImage, errError, optOk);
    return true;
}

void clDumpClient::CmPaste()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    // These hold the bytes that the string views handed to Paste point into, so they must live
    // until Run returns.
    std::optional<QByteArray> image;
    std::optional<QByteArray> text;
    if (data && data->hasFormat(QString::fromLatin1(dumpImageMime)))
        image = data->data(QString::fromLatin1(dumpImageMime));
    else if (data && data->hasText())
        text = data->text().toLatin1();
    const auto view = [](const std::optional<QByteArray>& b) -> std::optional<std::string_view> {
        if (!b)
            return std::nullopt;
        return std::string_view(b->constData(), static_cast<std::size_t>(b->size()));
    };
    Run([&] { Ed.Paste(view(image), view(text)); });
}
