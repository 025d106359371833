/*
 * Drives the dump editor without a window and checks what its commands do to a buffer. The Editor
 * fixture loads bytes, puts a DumpEditor on them and passes it callbacks that answer from scripted
 * fields, so a test sets the fields first, runs a command and then compares bytes, caret,
 * selection, reports and option flags. Several search and replace tests skip the editor and call
 * the buffer functions directly. A randomized one compares them with a plain model that replaces
 * one occurrence at a time.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dumpbuf.h"
#include "dumpedit.h"
#include "dumpopt.h"
#include "dumpsearch.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The editor on a buffer, with the dialogs and reports scripted.
struct Editor {
    // Members are initialised in the order of their declaration, so the comma expression for ready
    // has filled buf before ed is constructed on it. The defaults give 16 bytes a line, units of
    // one byte and little endian order.
    explicit Editor(const Bytes& bytes, std::uint32_t first = 0, int L = 16, int u = 1, int endian = 1)
        : ready((LoadBuf(buf, first, bytes), true)), ed(buf, &opts, Ports())
    {
        // Cells are 8 by 16 pixels and the client area is ten lines high. Tests that depend on
        // scrolling set their own client size.
        ed.SetMetrics(8, 16);
        ed.Init(L, u, endian);
        ed.Cursor().SetClient(10, 200);
    }

    // The callbacks capture this and read the fields when they are called, so a test may change
    // the script after construction. For the same reason an Editor must stay where it was built: a
    // copy's callbacks would still use the first object.
    DumpPorts Ports()
    {
        DumpPorts ports;
        ports.fill = [this](FILL_INFO& f, std::uint32_t, std::uint32_t) {
            // The record is kept before the value is put in, so fillAsked shows the start and
            // count that the editor offered.
            fillAsked = f;
            f.FillValue = fillValue;
            return fillOk;
        };
        ports.gotoAdrs = [this](std::uint32_t& a) {
            a = gotoTo;
            return true;
        };
        ports.search = [this](SRCH_INFO& s) {
            // Taken before the script replaces it: this is the text the editor proposes from the
            // selection or the last search.
            searchOffered = s.FindText;
            // An empty findText leaves the offered text in place, like a user who confirms the
            // proposal unchanged.
            if (!findText.empty())
                s.FindText = findText;
            s.FromStart = fromStart;
            // A text that yields no bytes makes the callback return false, and the command gets no
            // usable pattern.
            if (!SetPattern(s.FindText, s.FindBytes, s.FindLen))
                return false;
            // The replacement fields are filled in mode 2 only; a plain search leaves them as they
            // were.
            if (s.SrchMode == 2) {
                s.ReplText = replText;
                s.ChangeAll = changeAll;
                s.PromptOnReplace = prompt;
                if (!SetPattern(s.ReplText, s.ReplBytes, s.ReplLen))
                    return false;
            }
            return true;
        };
        // Ids are stored in the order of the calls, while lastArg keeps just the argument of the
        // latest one.
        ports.report = [this](std::uint16_t id, ERR_TYPE, std::uint8_t, const std::string& arg) {
            reports.push_back(id);
            lastArg = arg;
            // Only the replace question uses up scripted answers. When the list is empty the
            // question gets resOk like any other report, so a prompting replace without answers
            // confirms each occurrence.
            if (id == rptReplaceThis && !answers.empty()) {
                const int a = answers.front();
                answers.erase(answers.begin());
                return a;
            }
            return static_cast<int>(resOk);
        };
        return ports;
    }

    // Selects as a user does, with Shift and an arrow, so the anchor is from and the moving end is
    // to. The target must be an address the caret can stop on, or the loop does not end: with
    // 4-byte units 1Ch works and 1Fh does not. Equal addresses press no key and select nothing.
    void Select(std::uint32_t from, std::uint32_t to)
    {
        ed.ShowAdrs(from, from);
        while (ed.Cursor().CaretAdrs() != to)
            ed.Key(to > from ? DumpKey::Right : DumpKey::Left, true);
    }

    clVXHugeBuffer buf{nullptr, "test"};
    TDumpOptSet opts;
    // Has to stay between buf and ed, since its initialiser is what loads the buffer.
    bool ready;
    FILL_INFO fillAsked;
    std::uint32_t fillValue = 0;
    bool fillOk = true;
    std::uint32_t gotoTo = 0;
    std::string findText, replText, searchOffered, lastArg;
    std::uint8_t changeAll = 1, prompt = 0;
    // Searches begin at the first address unless a test sets this to 0 to begin at the caret.
    std::uint32_t fromStart = 1;
    std::vector<int> answers;
    std::vector<int> reports;
    // Declared last, so the buffer, the options and the scripted fields exist before the editor
    // does and outlive it.
    DumpEditor ed;
};

// The first digit already overwrites the whole unit, and later digits shift in from the right.
// With u = 2 and little endian, "123" is the value 0123h and is stored as 23 01, while the EEh
// bytes behind it stay. The caret remains on the unit until its last digit is typed: "123" leaves
// it at 100h, "1234" moves it to 102h.
TEST(DumpTyping, DigitsFillTheWholeUnitRightAligned)
{
    const struct {
        int u, endian;
        const char* typed;
        Bytes at100;
        std::uint32_t caret;
    } cases[] = {
        {4, 0, "12345678", {0x12, 0x34, 0x56, 0x78}, 0x104},
        {4, 1, "12345678", {0x78, 0x56, 0x34, 0x12}, 0x104},
        {4, 0, "1", {0, 0, 0, 0x01}, 0x100},
        {4, 1, "1", {0x01, 0, 0, 0}, 0x100},
        {2, 1, "123", {0x23, 0x01, 0xEE, 0xEE}, 0x100},
        {2, 0, "1234", {0x12, 0x34, 0xEE, 0xEE}, 0x102},
        {1, 1, "aF", {0xAF, 0xEE, 0xEE, 0xEE}, 0x101},
    };
    for (const auto& c : cases) {
        Editor e(Bytes(0x200, 0xEE), 0, 16, c.u, c.endian);
        e.ed.ShowAdrs(0x100, 0x100);
        for (const char* p = c.typed; *p; ++p)
            e.ed.TypeChar(static_cast<unsigned char>(*p), false);
        const Bytes bytes = Contents(e.buf);
        // Only the four bytes from 100h are compared, enough for the widest unit and for the
        // untouched neighbours of the smaller ones.
        EXPECT_EQ(Bytes(bytes.begin() + 0x100, bytes.begin() + 0x104), c.at100) << c.u << c.typed;
        EXPECT_EQ(e.ed.Cursor().CaretAdrs(), c.caret) << c.u << c.typed;
        EXPECT_TRUE(e.opts.DataEdited);
    }
}

// DataEdited records that something was typed, not that a byte differs, so it cannot serve as
// proof of a change.
TEST(DumpTyping, ALetterThatIsNoDigitChangesNothingButSetsTheFlag)
{
    Editor e(Bytes(0x40, 0x11));
    e.ed.TypeChar('G', false);
    EXPECT_EQ(Contents(e.buf), Bytes(0x40, 0x11));
    EXPECT_TRUE(e.opts.DataEdited);
}

// The carriage return is neither stored nor counted: '~' lands in byte 1, directly behind 'A', and
// the caret ends at 2 after three calls.
TEST(DumpTyping, TheTextColumnTakesOneCharacterAByte)
{
    Editor e(Bytes(0x40, 0));
    e.ed.Key(DumpKey::Tab, false);
    e.ed.TypeChar('A', false);
    e.ed.TypeChar(0x0D, false);
    e.ed.TypeChar('~', false);
    const Bytes bytes = Contents(e.buf);
    EXPECT_EQ(bytes[0], 0x41);
    EXPECT_EQ(bytes[1], 0x7E);
    EXPECT_EQ(e.ed.Cursor().CaretAdrs(), 2u);
}

// The three commands each run into one failure after their bytes are in the buffer. The bytes must
// stay, no exception may leave the editor, and the count of 3 shows that the failing path was
// really taken each time.
TEST(DumpTyping, AFailedHandOnKeepsTheBytes)
{
    FailingBuffer buf;
    LoadBuf(buf, 0, Bytes(0x40, 0));
    // Set after the load, so that the failures counted below come from the editor's commands.
    buf.failing = true;
    TDumpOptSet opts;
    DumpPorts ports;
    ports.fill = [](FILL_INFO& f, std::uint32_t, std::uint32_t) {
        // Start, count and value: AB is written to 10h..1Fh, away from the bytes that typing and
        // pasting change.
        f = {0x10, 0x10, 0xAB};
        return true;
    };
    DumpEditor ed(buf, &opts, ports);
    ed.SetMetrics(8, 16);
    ed.Init(16, 1, 1);
    EXPECT_NO_THROW(ed.TypeChar('7', false));
    EXPECT_NO_THROW(ed.Fill());
    // A single digit does not complete the byte, so the caret is still at 0 and the paste
    // overwrites the 07h just typed. Byte 0 therefore ends as 01h.
    const std::string text = "01h 02h 03h";
    EXPECT_NO_THROW(ed.Paste(std::nullopt, text));
    const Bytes bytes = Contents(buf);
    EXPECT_EQ(bytes[0], 0x01);
    EXPECT_EQ(bytes[2], 0x03);
    EXPECT_EQ(bytes[0x10], 0xAB);
    EXPECT_EQ(bytes[0x1F], 0xAB);
    EXPECT_EQ(buf.failures, 3);
}

// The selection runs backwards from 10Fh to 100h, so the start offered must be its lower end and
// not its anchor. The value 300 is 12Ch, of which the low byte 2Ch is stored. The bytes at FFh and
// 110h show that the fill stays within its range.
TEST(DumpFillCmd, TheSelectionGivesStartAndCount)
{
    Editor e(Bytes(0x8000, 0));
    e.Select(0x10F, 0x100);
    e.fillValue = 300;
    e.ed.Fill();
    EXPECT_EQ(e.fillAsked.FillStart, 0x100u);
    EXPECT_EQ(e.fillAsked.FillCount, 0x10u);
    const Bytes bytes = Contents(e.buf);
    EXPECT_EQ(bytes[0xFF], 0);
    EXPECT_EQ(bytes[0x100], 0x2C);
    EXPECT_EQ(bytes[0x10F], 0x2C);
    EXPECT_EQ(bytes[0x110], 0);
    EXPECT_TRUE(e.ed.Selection().shown);
    // The hex column's selection covers the whole unit at its end.
    Editor wide(Bytes(0x100, 0), 0, 16, 4);
    wide.Select(0x10, 0x1C);
    wide.ed.Fill();
    // The caret stops at 1Ch, whose unit reaches to 1Fh, so 10h..1Fh are counted.
    EXPECT_EQ(wide.fillAsked.FillCount, 0x10u);
    // Without a selection: the caret and no count.
    Editor none(Bytes(0x100, 0));
    none.ed.ShowAdrs(0x42, 0x42);
    // The dialog is answered with a refusal: the offered values can still be read, but nothing may
    // be marked as edited.
    none.fillOk = false;
    none.ed.Fill();
    EXPECT_EQ(none.fillAsked.FillStart, 0x42u);
    EXPECT_EQ(none.fillAsked.FillCount, 0u);
    EXPECT_FALSE(none.opts.DataEdited);
}

// The buffer covers 8000h..80FFh, so the caret stops at 80FFh. The remembered address is the one
// that was asked for, 12345h, and not the clamped one.
TEST(DumpGotoCmd, ClampsAndRemembers)
{
    Editor e(Bytes(0x100, 0), 0x8000);
    std::uint32_t last = 0;
    e.gotoTo = 0x12345;
    e.ed.Goto(last);
    EXPECT_EQ(e.ed.Cursor().CaretAdrs(), 0x80FFu);
    EXPECT_EQ(last, 0x12345u);
    EXPECT_TRUE(e.opts.ViewChanged);
}

// The two "AB" pairs lie across 2000h and 10000h, where a search that compares within one block
// would miss them. Starting at 2000h skips the first pair, since its 'A' is one byte before. The
// last byte matches alone at 2FFFFh, but no longer pattern may match beyond it.
TEST(DumpSearchCmd, FindsAcrossChunkEndsAndAtTheLastAddress)
{
    Bytes bytes(0x30000, 0);
    bytes[0x1FFF] = 0x41;
    bytes[0x2000] = 0x42;
    bytes[0xFFFF] = 0x41;
    bytes[0x10000] = 0x42;
    bytes.back() = 0x99;
    clVXHugeBuffer buf(nullptr, "t");
    LoadBuf(buf, 0, bytes);
    EXPECT_EQ(FindFwd(buf, "AB", 0x1800), 0x1FFFu);
    EXPECT_EQ(FindFwd(buf, "AB", 0x2000), 0xFFFFu);
    EXPECT_EQ(FindFwd(buf, "\x99", 0x2FFFF), 0x2FFFFu);
    // The length is given because the pattern holds a zero byte, at which a plain literal would
    // end. The zero would have to lie behind the last address, so there is no match.
    EXPECT_EQ(FindFwd(buf, std::string_view("\x99\x00", 2), 0), std::nullopt);
    // From past the end the commands start again at the first address.
    EXPECT_EQ(FindFwd(buf, "AB", 0x40000), 0x1FFFu);
    // FindFrom does not start over: a start past the end finds nothing, unlike FindFwd with the
    // same arguments. Loops that walk through the matches rely on this to end.
    EXPECT_EQ(FindFrom(buf, "AB", 0x40000), std::nullopt);
}

// A match at the caret itself counts, so the first search hits 20h. It selects the match and puts
// the caret behind it at 21h, from where Search Again goes on to 60h. When nothing is left it
// returns resAbort and reports once, with the search text as argument.
TEST(DumpSearchCmd, FromTheCursorAndAgain)
{
    Bytes bytes(0x100, 0);
    bytes[0x20] = bytes[0x60] = 0x5A;
    Editor e(bytes);
    e.findText = "5Ah";
    e.fromStart = 0;
    e.ed.ShowAdrs(0x20, 0x20);
    e.ed.Search();
    EXPECT_EQ(e.ed.Selection().Lo(), 0x20u);
    EXPECT_EQ(e.ed.Cursor().CaretAdrs(), 0x21u);
    EXPECT_EQ(e.ed.SearchAgain(), resOk);
    EXPECT_EQ(e.ed.Selection().Lo(), 0x60u);
    EXPECT_EQ(e.ed.SearchAgain(), resAbort);
    EXPECT_EQ(e.reports, std::vector<int>{rptNotFound});
    EXPECT_EQ(e.lastArg, "5Ah");
    // Nothing searched yet: nothing to do.
    Editor fresh(bytes);
    EXPECT_EQ(fresh.ed.SearchAgain(), resAbort);
    EXPECT_TRUE(fresh.reports.empty());
}

// In the hex column the selected bytes are offered as numbers with a comma after each; in the text
// column they are offered as quoted text. As findText is empty here, the offered text is also what
// gets searched.
TEST(DumpSearchCmd, TheSelectionBecomesThePattern)
{
    Bytes bytes(0x100, 0);
    for (int i = 0; i < 40; ++i)
        bytes[0x40 + i] = static_cast<unsigned char>('a' + i % 26);
    bytes[0x41] = 0x0D;
    Editor hex(bytes);
    hex.Select(0x40, 0x41);
    hex.ed.Search();
    EXPECT_EQ(hex.searchOffered, "61h,0Dh,");
    // A text selection of 30 bytes and more gives the 29 characters that fit.
    Editor text(bytes);
    text.ed.Key(DumpKey::Tab, false);
    // These are 36 bytes, 40h..63h. The pattern text holds 31 characters, two of them quotes,
    // which leaves 29.
    text.Select(0x40, 0x40 + 35);
    text.ed.Search();
    EXPECT_EQ(text.searchOffered, "\"a.cdefghijklmnopqrstuvwxyzabc\"");
    // The control byte is searched as '.', which the buffer does not hold there.
    EXPECT_EQ(text.reports, std::vector<int>{rptNotFound});
    // A comma would split the quoted text: such a selection is offered as numbers.
    bytes[0x41] = ',';
    Editor comma(bytes);
    comma.ed.Key(DumpKey::Tab, false);
    comma.Select(0x40, 0x42);
    comma.ed.Search();
    EXPECT_EQ(comma.searchOffered, "61h,2Ch,63h,");
}

// The buffer never changes its size. A longer replacement pushes bytes out at the end; a shorter
// one pulls the rest forward and leaves the old last byte, so 41 41 43 44 with 41 41 -> 42 becomes
// 42 43 44 44. A replacement that would pass the last address is not made. The search goes on
// behind the inserted bytes, otherwise 41h -> 41h,41h would meet its own output again.
TEST(DumpReplaceCmd, Cases)
{
    const struct {
        Bytes in;
        const char *find, *repl;
        std::uint8_t all;
        Bytes out;
    } cases[] = {
        {{0x41, 0, 0, 0}, "41h", "41h,41h", 1, {0x41, 0x41, 0, 0}},
        {{0x41, 0x41, 0x43, 0x44}, "41h,41h", "42h", 1, {0x42, 0x43, 0x44, 0x44}},
        {{0, 0, 0x41, 0}, "41h", "41h,41h", 0, {0, 0, 0x41, 0x41}},
        {{0, 0, 0x41, 0x41}, "41h,41h", "42h", 0, {0, 0, 0x42, 0x41}},
        {{0, 0, 0, 0x41}, "41h", "41h,42h", 1, {0, 0, 0, 0x41}},
        {{0x41, 0x41, 0x41, 0x41}, "'A'", "'B'", 1, {0x42, 0x42, 0x42, 0x42}},
        {{0x41, 0x41, 0x41, 0x41}, "'A'", "\"AA\"", 1, {0x41, 0x41, 0x41, 0x41}},
    };
    // Both ways must give the same bytes, because the empty answer list confirms each question
    // with resOk.
    for (std::uint8_t prompt : {0, 1}) {
        for (const auto& c : cases) {
            Editor e(c.in);
            e.findText = c.find;
            e.replText = c.repl;
            e.changeAll = c.all;
            e.prompt = prompt;
            e.ed.Replace();
            EXPECT_EQ(Contents(e.buf), c.out) << c.find << " -> " << c.repl << " prompt " << int(prompt);
            // Replacing all runs until no further match is found, so that report comes last,
            // behind any questions.
            if (c.all) {
                EXPECT_EQ(e.reports.back(), rptNotFound);
            }
            // This holds even for the case whose replacement does not fit and leaves the bytes as
            // they were.
            EXPECT_TRUE(e.opts.DataEdited);
        }
    }
}

// The match at 0 is skipped, the one at 2 is replaced and the one at 4 ends the command. The match
// that was asked about last stays selected, and no "not found" report follows an abort.
TEST(DumpReplaceCmd, IgnoreSkipsAndAbortEnds)
{
    Editor e(Bytes{1, 9, 1, 9, 1, 9});
    e.findText = "1";
    e.replText = "2";
    e.prompt = 1;
    e.answers = {resIgnore, resOk, resAbort};
    e.ed.Replace();
    EXPECT_EQ(Contents(e.buf), (Bytes{1, 9, 2, 9, 1, 9}));
    EXPECT_EQ(e.reports, (std::vector<int>{rptReplaceThis, rptReplaceThis, rptReplaceThis}));
    EXPECT_EQ(e.ed.Selection().Lo(), 4u);
}

// The buffer as replacing the occurrences one by one leaves it.
Bytes ReplacedOneByOne(Bytes b, const Bytes& find, const Bytes& repl, std::size_t p)
{
    const std::size_t n = b.size();
    while (p < n) {
        const auto it = std::search(b.begin() + static_cast<std::ptrdiff_t>(p), b.end(), find.begin(), find.end());
        if (it == b.end())
            break;
        const auto a = static_cast<std::size_t>(it - b.begin());
        // No room for the replacement: the occurrence stays and the search continues behind it.
        // With n = 4, a = 3 and two bytes to insert, 3 + 2 > 4.
        if (a + repl.size() > n) {
            p = a + find.size();
            continue;
        }
        Bytes next(b.begin(), b.begin() + static_cast<std::ptrdiff_t>(a));
        next.insert(next.end(), repl.begin(), repl.end());
        next.insert(next.end(), b.begin() + static_cast<std::ptrdiff_t>(a + find.size()), b.end());
        // A longer replacement makes the vector too long, and what was pushed over the end is
        // lost: one byte replaced by two in a buffer of four gives five, cut to four.
        if (next.size() > n)
            next.resize(n);
        // A shorter replacement leaves the old last bytes.
        while (next.size() < n)
            next.push_back(b[next.size()]);
        b = next;
        // Continues behind the inserted bytes, so a replacement that contains the pattern is not
        // replaced again.
        p = a + repl.size();
    }
    return b;
}

// Runs 300 random cases through ReplaceAll and through a loop of single steps; both must leave the
// same bytes as the model.
TEST(DumpReplaceCmd, ReplaceAllAgainstTheReferenceModel)
{
    // A fixed seed gives the same cases in each run, so the round number in a failure message is
    // enough to find the case again.
    std::mt19937 rng(26);
    for (int round = 0; round < 300; ++round) {
        const std::size_t size = 1 + rng() % 300;
        Bytes bytes(size);
        // With only three byte values, short patterns occur often, also overlapping and close to
        // the end.
        for (auto& b : bytes)
            b = static_cast<unsigned char>(rng() % 3);
        // The pattern has 1 to 4 bytes and the replacement 1 to 6, so shorter, equal and longer
        // replacements occur, as do patterns longer than the buffer.
        Bytes find(1 + rng() % 4), repl(1 + rng() % 6);
        for (auto& b : find)
            b = static_cast<unsigned char>(rng() % 3);
        for (auto& b : repl)
            b = static_cast<unsigned char>(rng() % 3);
        const std::size_t from = rng() % size;
        const Bytes expected = ReplacedOneByOne(bytes, find, repl, from);
        const auto view = [](const Bytes& v) { return std::string_view(reinterpret_cast<const char*>(v.data()), v.size()); };
        clVXHugeBuffer buf(nullptr, "t");
        // The buffer begins at 100h while the model counts from 0, so mixing up an address and an
        // index would show.
        LoadBuf(buf, 0x100, bytes);
        ReplaceAll(buf, view(find), view(repl), 0x100 + from);
        ASSERT_EQ(Contents(buf), expected) << "round " << round;
        // The same with a question before each occurrence, always answered Ok.
        clVXHugeBuffer asked(nullptr, "t");
        LoadBuf(asked, 0x100, bytes);
        std::uint64_t p = 0x100 + from;
        while (p < 0x100 + size) {
            const auto hit = FindFrom(asked, view(find), p);
            if (!hit)
                break;
            // ReplaceAt tells whether the replacement was made. The step is then its length, or
            // the length of the pattern if the occurrence was left alone, just as in the model.
            p = *hit + (ReplaceAt(asked, *hit, static_cast<std::uint32_t>(find.size()), view(repl)) ? repl.size() : find.size());
        }
        ASSERT_EQ(Contents(asked), expected) << "round " << round;
    }
}

// A hex copy carries two forms, text with five characters a byte and an image with a 4-byte little
// endian count before the bytes. A copy from the text column carries text alone.
TEST(DumpClipboard, CopyPayloads)
{
    Bytes bytes(0x100, 0);
    bytes[0x10] = 0x41;
    bytes[0x11] = 0x0D;
    bytes[0x12] = 0x42;
    Editor one(bytes);
    one.ed.ShowAdrs(0x10, 0x10);
    EXPECT_FALSE(one.ed.Copy());
    // A click and a Shift+click on the same cell select a single byte, which the arrow keys cannot
    // do.
    one.ed.Press(one.ed.Cursor().Layout().GroupX(0), 1, false);
    one.ed.Press(one.ed.Cursor().Layout().GroupX(0), 1, true);
    ASSERT_TRUE(one.ed.Selection().shown);
    const auto single = one.ed.Copy();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->text, "41h  ");
    // The length is passed because the count contains zero bytes.
    EXPECT_EQ(single->image, std::string("\x01\x00\x00\x00\x41", 5));

    Editor seventeen(bytes);
    seventeen.Select(0x10, 0x20);
    const auto lines = seventeen.ed.Copy();
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->text.substr(0, 15), "41h  0Dh  42h  ");
    // Sixteen items of five characters take 80. The line break stands in place of the two blanks
    // of the sixteenth item, at 78 and 79, so the total stays 17 * 5.
    EXPECT_EQ(lines->text.substr(16 * 5 - 2, 7), "\r\n00h  ");
    EXPECT_EQ(lines->text.size(), 17u * 5);
    EXPECT_EQ(lines->image->size(), 4u + 17);

    Editor text(bytes);
    text.ed.Key(DumpKey::Tab, false);
    text.Select(0x10, 0x12);
    const auto chars = text.ed.Copy();
    ASSERT_TRUE(chars);
    // The control byte 0Dh is copied as '.', so the text form does not give back the original
    // bytes.
    EXPECT_EQ(chars->text, "A.B");
    EXPECT_FALSE(chars->image);

    // A 32-bit unit copies its four bytes.
    Editor unit(bytes, 0, 16, 4);
    unit.Select(0x10, 0x14);
    const auto units = unit.ed.Copy();
    // The selection runs from the unit at 10h to the one at 14h, which makes 10h..17h.
    EXPECT_EQ(units->image->size(), 4u + 8);
}

// In the hex column the text is read as numbers between blanks, tabs or line breaks, up to the
// first item that is none: "12h 34h zz 56h" writes two bytes. A number too large gives its low
// byte, 1234h -> 34h. In the text column the characters go in as they are, line break included.
TEST(DumpClipboard, Paste)
{
    const struct {
        bool textPane;
        std::string text;
        Bytes at10;
    } cases[] = {
        {false, "12h 34h zz 56h", {0x12, 0x34, 0, 0}},
        {false, "1234h", {0x34, 0, 0, 0}},
        {false, "zz 12", {0, 0, 0, 0}},
        {false, "41h  0Dh\r\n\t42h", {0x41, 0x0D, 0x42, 0}},
        {true, "A\r\nB", {0x41, 0x0D, 0x0A, 0x42}},
    };
    for (const auto& c : cases) {
        Editor e(Bytes(0x40, 0));
        if (c.textPane)
            e.ed.Key(DumpKey::Tab, false);
        e.ed.ShowAdrs(0x10, 0x10);
        e.ed.Paste(std::nullopt, c.text);
        const Bytes bytes = Contents(e.buf);
        EXPECT_EQ(Bytes(bytes.begin() + 0x10, bytes.begin() + 0x14), c.at10) << c.text;
        // Also expected for "zz 12", which writes nothing.
        EXPECT_TRUE(e.opts.DataEdited);
    }
}

// When both forms are given the image wins over the text. It holds 16 bytes, but from 8038h only 8
// remain up to 803Fh, and the rest is dropped.
TEST(DumpClipboard, ThePasteOfAnImageStopsAtTheLastAddress)
{
    Editor e(Bytes(0x40, 0), 0x8000);
    e.ed.ShowAdrs(0x8038, 0x8038);
    std::string image("\x10\x00\x00\x00", 4);
    image += std::string(16, '\x77');
    e.ed.Paste(image, "99h");
    const Bytes bytes = Contents(e.buf);
    EXPECT_EQ(bytes[0x37], 0);
    EXPECT_EQ(bytes[0x38], 0x77);
    EXPECT_EQ(bytes[0x3F], 0x77);
    // A block shorter than its count writes nothing.
    Editor shortBlock(Bytes(0x40, 0));
    shortBlock.ed.Paste(std::string("\x05\x00\x00\x00\x01", 5), std::nullopt);
    EXPECT_EQ(Contents(shortBlock.buf), Bytes(0x40, 0));
}

// The anchor stays where the selection began, while the keys, a Shift+click or a drag move the
// other end.
TEST(DumpSelectionRules, KeyboardAndMouse)
{
    Editor e(Bytes(0x100, 0));
    for (int i = 0; i < 3; ++i)
        e.ed.Key(DumpKey::Right, true);
    EXPECT_TRUE(e.ed.Selection().shown);
    EXPECT_EQ(e.ed.Selection().anchor, 0u);
    EXPECT_EQ(e.ed.Selection().end, 3u);
    // Typing with Shift keeps the selection; Shift+Tab drops it.
    e.ed.TypeChar('A', true);
    EXPECT_TRUE(e.ed.Selection().shown);
    e.ed.Key(DumpKey::Tab, true);
    EXPECT_FALSE(e.ed.Selection().shown);
    EXPECT_EQ(e.ed.Cursor().Pane(), DumpPane::Text);

    // A Shift+click selects from the anchor; a drag then does not move it.
    const DumpLayout& lay = e.ed.Cursor().Layout();
    e.ed.Press(lay.TextCellX(2), 0, false);
    e.ed.Press(lay.TextCellX(5), 1, true);
    EXPECT_EQ(e.ed.Selection().Lo(), 2u);
    EXPECT_EQ(e.ed.Selection().Hi(), 0x15u);
    // Row 3, cell 9 would be 39h; the end must still be the 15h of the Shift+click.
    e.ed.Drag(lay.TextCellX(9), 3);
    EXPECT_EQ(e.ed.Selection().Hi(), 0x15u);
    e.ed.Press(lay.TextCellX(1), 0, false);
    EXPECT_FALSE(e.ed.Selection().shown);
    // A drag selects what is under the pointer, kept in the buffer.
    e.ed.Drag(lay.DocWidth() + 300, 20);
    EXPECT_TRUE(e.ed.Selection().shown);
    EXPECT_EQ(e.ed.Selection().Hi(), 0xFFu);
    EXPECT_EQ(e.ed.Cursor().CaretAdrs(), 0xFFu);
}

// Four lines of 16 bytes are visible, so with the top at 110h the bottom line starts at 110h + 30h
// = 140h. Two steps back bring the top to F0h, and the end goes there while the anchor stays at
// 105h.
TEST(DumpSelectionRules, ADragOutsideScrollsAndTheEndFollowsInTheBuffer)
{
    Editor e(Bytes(0x1000, 0));
    e.ed.Cursor().SetClient(4, 200);
    e.ed.ShowAdrs(0x105, 0x100);
    const DumpLayout& lay = e.ed.Cursor().Layout();
    e.ed.Press(lay.GroupX(5), 0, false);
    // Below the client area: a line further, the end on the bottom line.
    e.ed.DragScroll(1);
    EXPECT_EQ(e.ed.Cursor().TopAdrs(), 0x110u);
    EXPECT_EQ(e.ed.Selection().end, 0x140u);
    EXPECT_TRUE(e.ed.Selection().shown);
    // Above it: back, the end on the top line.
    e.ed.DragScroll(-1);
    e.ed.DragScroll(-1);
    EXPECT_EQ(e.ed.Selection().end, 0xF0u);
    EXPECT_EQ(e.ed.Selection().anchor, 0x105u);
    // At the buffer's ends the view stays and the end stays in the buffer.
    e.ed.ShowAdrs(0xFFF, 0xFF0);
    e.ed.DragScroll(1);
    // Only the upper limit is checked: the view cannot scroll further, and the end may lie
    // anywhere up to the last address.
    EXPECT_LE(e.ed.Selection().end, 0xFFFu);
    EXPECT_EQ(e.ed.Cursor().VPos(), e.ed.Cursor().VRange());
    // Another key without Shift drops the selection; with Shift it stays.
    e.ed.OtherKey(true);
    EXPECT_TRUE(e.ed.Selection().shown);
    e.ed.OtherKey(false);
    EXPECT_FALSE(e.ed.Selection().shown);
}

// Setting a value that is already in force must not mark the view as changed.
TEST(DumpViewSettings, KeepTheCaretAndMarkTheViewOnlyOnChange)
{
    Editor e(Bytes(0x4000, 0));
    e.ed.SetLineWidth(16);
    e.ed.SetUnit(1);
    e.ed.SetEndian(1);
    EXPECT_FALSE(e.opts.ViewChanged);
    e.ed.SetLineWidth(8);
    e.ed.ShowAdrs(0x1234, 0x1234);
    // Cleared so that the check below sees only the effect of the next width change.
    e.opts.ViewChanged = false;
    e.ed.SetLineWidth(16);
    EXPECT_EQ(e.ed.Cursor().TopAdrs(), 0x1230u);
    EXPECT_EQ(e.ed.Cursor().CaretAdrs(), 0x1234u);
    EXPECT_TRUE(e.opts.ViewChanged);
    e.ed.SetUnit(4);
    EXPECT_EQ(e.ed.Cursor().CaretAdrs(), 0x1234u);
    e.ed.ShowAdrs(0x1236, 0x1236);
    // With 4-byte units the caret stands on the start of a unit: 1236h goes back to 1234h.
    EXPECT_EQ(e.ed.Cursor().CaretAdrs(), 0x1234u);
}

// No bytes are loaded and Init is not called. The fill callback notes its call and would confirm,
// so both an opened dialog and a fill would be noticed.
TEST(DumpEmptyBuffer, EveryCommandDoesNothing)
{
    clVXHugeBuffer buf(nullptr, "empty");
    TDumpOptSet opts;
    bool asked = false;
    DumpPorts ports;
    ports.fill = [&](FILL_INFO&, std::uint32_t, std::uint32_t) { return asked = true; };
    DumpEditor ed(buf, &opts, ports);
    ed.SetMetrics(8, 16);
    ed.Fill();
    ed.TypeChar('1', false);
    ed.Key(DumpKey::End, true);
    ed.Paste(std::nullopt, "12h");
    ed.Press(100, 0, true);
    ed.Drag(100, 3);
    EXPECT_FALSE(asked);
    EXPECT_FALSE(ed.Copy());
    EXPECT_EQ(ed.SearchAgain(), resAbort);
    EXPECT_FALSE(opts.DataEdited);
    EXPECT_FALSE(ed.Selection().shown);
}

}  // namespace
