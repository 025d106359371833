#include "adrsrange.h"

#include <algorithm>
#include <cstdio>

namespace {

// The alignment the checks use: 0 would divide by zero, and one longer than
// the buffer would leave no whole block inside it.
std::uint32_t EffectiveAlign(const AdrsSpan& span)
{
    const std::uint32_t a = std::max<std::uint32_t>(span.align, 1);
    return std::min(a, span.length);
}

std::uint32_t BufEnd(const AdrsSpan& span) { return span.bufStart + span.length - 1; }

// Asks report n when asking; a silent check takes Ok.
bool Ask(const AdrsAsk* ask, AdrsReport n) { return ask == nullptr || (*ask)(n); }

AdrsCheck Refocus()
{
    AdrsCheck out;
    out.refocus = true;
    return out;
}

}  // namespace

AdrsCheck CheckStartAdrs(std::int32_t parsed, const AdrsSpan& span, std::uint32_t cmdStart, std::uint32_t cmdStop,
                         const AdrsAsk* ask)
{
    (void)cmdStart;
    if (span.length == 0)
        return {};
    const std::uint32_t a = EffectiveAlign(span);
    const std::uint32_t end = BufEnd(span);
    std::uint32_t s;
    if (parsed == -1) {
        if (ask) {
            (*ask)(rptInvalidStart);
            return Refocus();
        }
        s = span.bufStart;
    } else {
        s = static_cast<std::uint32_t>(parsed);
    }
    s -= s % a;
    if (s < span.bufStart) {
        if (!Ask(ask, rptUnderflow))
            return Refocus();
        s = span.bufStart;
    } else if (s > end - (a - 1)) {  // s + a - 1 > end, without wrapping
        if (!Ask(ask, rptOverflow))
            return Refocus();
        s = end - a + 1;
        s -= s % a;
    }
    AdrsCheck out;
    out.apply = true;
    out.start = s;
    out.stop = cmdStop;
    out.showStart = true;
    if (out.stop < s + a - 1) {
        out.stop = s + a - 1;
        out.showStop = true;
    }
    return out;
}

AdrsCheck CheckStopAdrs(std::int32_t parsed, const AdrsSpan& span, std::uint32_t cmdStart, std::uint32_t cmdStop,
                        const AdrsAsk* ask)
{
    (void)cmdStop;
    if (span.length == 0)
        return {};
    const std::uint32_t a = EffectiveAlign(span);
    const std::uint32_t end = BufEnd(span);
    std::uint32_t e;
    if (parsed == -1) {
        if (ask) {
            (*ask)(rptInvalidStop);
            return Refocus();
        }
        e = end;
    } else {
        e = static_cast<std::uint32_t>(parsed);
    }
    // The last address of e's block; a block reaching past 4 GB is past the
    // buffer as well.
    const std::uint64_t blockEnd = std::uint64_t{e} - e % a + a - 1;
    if (blockEnd > end) {
        if (!Ask(ask, rptOverflow))
            return Refocus();
        e = end;
    } else if (blockEnd < std::uint64_t{span.bufStart} + a - 1) {
        if (!Ask(ask, rptUnderflow))
            return Refocus();
        e = span.bufStart + a - 1;
    } else {
        e = static_cast<std::uint32_t>(blockEnd);
    }
    AdrsCheck out;
    out.apply = true;
    out.start = cmdStart;
    out.stop = e;
    out.showStop = true;
    if (e < std::uint64_t{cmdStart} + a - 1) {
        std::uint32_t s = e - a + 1;
        s -= s % a;
        out.start = s;
        out.showStart = true;
    }
    return out;
}

std::uint32_t LowestAdrs(const AdrsSpan& span) { return span.length == 0 ? 0 : span.bufStart; }

std::uint32_t HighestAdrs(const AdrsSpan& span) { return span.length == 0 ? 0 : BufEnd(span); }

std::string FormatPageAdrs(std::uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04Xh", static_cast<unsigned>(address));
    return text;
}
