// The dump window on large buffers, each beside its anchor in the same run:
// a full-screen paint (1280x1024, 16 bytes a line) beside QPainter::drawText
// of the same lines already formatted (aim: within 2x); a page-by-page
// scroll through 4 MiB, each step beside one full-screen paint (aim: 1.5x);
// the search for a 31-byte pattern that is not there beside memmem over the
// same bytes (aim: 2x); Replace All of 10,000 occurrences beside one pass
// that copies the buffer with the replacements made (aim: 3x).

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "dumpline.h"
#include "dumpsearch.h"
#include "dumpview.h"
#include "vexabuff.h"

namespace {

std::vector<unsigned char> RandomBytes(std::size_t size, unsigned seed)
{
    std::vector<unsigned char> bytes(size);
    std::mt19937 random(seed);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

void Load(clHugeBuffer<unsigned char>& buf, const std::vector<unsigned char>& bytes)
{
    static_cast<void>(buf.SetParams(static_cast<std::uint32_t>(bytes.size()), clAdrs(0u)));
    buf.SetCode(0u, static_cast<std::uint32_t>(bytes.size() - 1), bytes.data());
}

// A view of 1280x1024 on a buffer, its viewport painted into an image.
struct Screen {
    explicit Screen(std::size_t size, int unit) : loaded((Load(buf, RandomBytes(size, 26)), true)), view(nullptr, &buf)
    {
        view.Editor().Init(16, unit, 1);
        view.resize(1280, 1024);
        view.show();
        QCoreApplication::processEvents();
        image = QImage(view.viewport()->size(), QImage::Format_RGB32);
    }
    void Paint() { view.viewport()->render(&image); }

    clVXHugeBuffer buf{nullptr, "bench"};
    bool loaded;
    clDumpClient view;
    QImage image;
};

void PaintScreen(benchmark::State& state)
{
    Screen screen(512 * 1024, static_cast<int>(state.range(0)));
    for (auto _ : state)
        screen.Paint();
}

// The floor: the same lines as text, formatted before the clock runs.
void DrawFormattedText(benchmark::State& state)
{
    Screen screen(512 * 1024, static_cast<int>(state.range(0)));
    const DumpLayout& lay = screen.view.Editor().Cursor().Layout();
    const int rows = screen.image.height() / lay.r + 1;
    std::vector<unsigned char> bytes(static_cast<std::size_t>(rows) * 16);
    screen.buf.GetCode(0u, static_cast<std::uint32_t>(bytes.size() - 1), bytes.data());
    std::vector<QString> adrs, hex, text;
    DumpLine line;
    for (int i = 0; i < rows; ++i) {
        RenderLine(bytes.data() + i * 16, 16, lay, 1, line);
        adrs.push_back(QString::fromStdString(FormatAdrs(6, static_cast<std::uint32_t>(i * 16))));
        hex.push_back(QString::fromLatin1(line.hex, line.hexLen));
        text.push_back(QString::fromLatin1(line.text, line.textLen));
    }
    const QFont font = screen.view.font();
    const int ascent = QFontMetrics(font).ascent();
    for (auto _ : state) {
        QPainter p(&screen.image);
        p.fillRect(screen.image.rect(), Qt::cyan);
        p.setFont(font);
        for (int i = 0; i < rows; ++i) {
            const int base = i * lay.r + ascent;
            p.setPen(Qt::gray);
            p.drawText(DumpLayout::leftMargin, base, adrs[static_cast<std::size_t>(i)]);
            p.setPen(Qt::black);
            p.drawText(lay.HexX(), base, hex[static_cast<std::size_t>(i)]);
            p.setPen(Qt::blue);
            p.drawText(lay.TextX(), base, text[static_cast<std::size_t>(i)]);
        }
    }
}

// Page Down and the paint that follows, from the top of 4 MiB to its end.
void ScrollByPages(benchmark::State& state)
{
    Screen screen(4u << 20, 1);
    DumpEditor& ed = screen.view.Editor();
    std::int64_t steps = 0;
    for (auto _ : state) {
        if (ed.Cursor().VPos() == ed.Cursor().VRange())
            ed.Key(DumpKey::Home, false);
        ed.Key(DumpKey::PageDown, false);
        screen.Paint();
        ++steps;
    }
    state.counters["steps"] = static_cast<double>(steps);
}

void PaintOneScreenOf4MiB(benchmark::State& state)
{
    Screen screen(4u << 20, 1);
    for (auto _ : state)
        screen.Paint();
}

// 4 MiB of random bytes and a 31-byte pattern that is not in them.
struct Haystack {
    Haystack() : bytes(RandomBytes(4u << 20, 7)), pattern(31, '\xA5')
    {
        Load(buf, bytes);
    }
    std::vector<unsigned char> bytes;
    std::string pattern;
    clVXHugeBuffer buf{nullptr, "haystack"};
};

void SearchAbsentPattern(benchmark::State& state)
{
    Haystack h;
    for (auto _ : state)
        benchmark::DoNotOptimize(FindFwd(h.buf, h.pattern, 0));
}

void MemmemAbsentPattern(benchmark::State& state)
{
    Haystack h;
    for (auto _ : state)
        benchmark::DoNotOptimize(memmem(h.bytes.data(), h.bytes.size(), h.pattern.data(), h.pattern.size()));
}

// 4 MiB with 10,000 occurrences of a 4-byte pattern, replaced by 6 bytes.
struct Occurrences {
    Occurrences() : bytes(RandomBytes(4u << 20, 11))
    {
        // No occurrence by chance: the pattern's first byte is nowhere else.
        for (auto& b : bytes)
            if (b == 0xF0)
                b = 0x0F;
        for (std::size_t k = 0; k < 10000; ++k)
            std::memcpy(bytes.data() + 1000 + k * 400, find.data(), find.size());
    }
    std::vector<unsigned char> bytes;
    std::string find{"\xF0\x01\x02\x03", 4};
    std::string repl{"\x11\x22\x33\x44\x55\x66", 6};
};

void ReplaceAllOccurrences(benchmark::State& state)
{
    Occurrences o;
    clVXHugeBuffer buf(nullptr, "replace");
    for (auto _ : state) {
        state.PauseTiming();
        Load(buf, o.bytes);
        state.ResumeTiming();
        const ReplaceRun run = ReplaceAll(buf, o.find, o.repl, 0);
        if (run.replaced != 10000)
            state.SkipWithError("not every occurrence was replaced");
    }
}

// The floor: one pass that copies the bytes with the replacements made.
void CopyWithReplacements(benchmark::State& state)
{
    Occurrences o;
    std::vector<unsigned char> out(o.bytes.size());
    for (auto _ : state) {
        const unsigned char* p = o.bytes.data();
        const unsigned char* end = p + o.bytes.size();
        unsigned char* q = out.data();
        unsigned char* qend = q + out.size();
        while (q < qend) {
            const auto* hit = static_cast<const unsigned char*>(memmem(p, static_cast<std::size_t>(end - p), o.find.data(), o.find.size()));
            const auto* stop = hit ? hit : end;
            const std::size_t n = std::min(static_cast<std::size_t>(stop - p), static_cast<std::size_t>(qend - q));
            std::memcpy(q, p, n);
            q += n;
            if (!hit || q >= qend)
                break;
            const std::size_t r = std::min(o.repl.size(), static_cast<std::size_t>(qend - q));
            std::memcpy(q, o.repl.data(), r);
            q += r;
            p = hit + o.find.size();
        }
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(PaintScreen)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(DrawFormattedText)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollByPages)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintOneScreenOf4MiB)->Unit(benchmark::kMillisecond);
BENCHMARK(SearchAbsentPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(MemmemAbsentPattern)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceAllOccurrences)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyWithReplacements)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
