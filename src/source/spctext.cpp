/*
 * Formats buffer sizes, checksums and labels for display. The label functions cut the name through
 * CutText before adding their fixed ending, so a long name can't push the ending out.
 */
#include "spctext.h"

#include <cstdio>

std::string SizeText(std::uint32_t length)
{
    // Kilobytes in single precision, as the size has always been shown.
    const float k = static_cast<float>(length) * 0.0009765625f;
    char text[48];
    // The unit is rounded to one decimal: 2047 bytes gives "7FFh (2.0K)", while 2048 gives "800h
    // (2K)".
    if (length < 1024)
        std::snprintf(text, sizeof text, "%Xh", static_cast<unsigned>(length));
    else if (length % 1024 == 0)
        std::snprintf(text, sizeof text, "%Xh (%.0fK)", static_cast<unsigned>(length), static_cast<double>(k));
    else
        std::snprintf(text, sizeof text, "%Xh (%.1fK)", static_cast<unsigned>(length), static_cast<double>(k));
    return text;
}

std::string CutText(std::string_view text, int max)
{
    // Without this, a max of 0 would turn into a huge length and keep the whole text.
    if (max < 1)
        return {};
    return std::string(text.substr(0, static_cast<std::size_t>(max - 1)));
}

std::string SizeLabel(std::string_view name) { return CutText(name, 40) + " size:"; }

std::string ChkSumLabel(std::string_view name) { return CutText(name, 35) + " CheckSum:"; }

std::string ChkSumText(std::uint32_t sum)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04Xh", static_cast<unsigned>(sum & 0xFFFF));
    return text;
}
