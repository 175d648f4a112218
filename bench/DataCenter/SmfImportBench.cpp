// Standard MIDI File import benchmark: the worst cases of the conversion's
// clock. Both files use 256 tracks at division 65535, so 99 measures span
// 25,945,740 SMF ticks:
//   - "long deltas": every track plays notes on both channels with deltas of
//     about 100,000 ticks, up to the end of the 99th measure;
//   - "every tick": the tracks take turns so that some track has an event on
//     nearly every tick (controller changes on a third channel, which the
//     conversion reads and drops), as many as fit a 60 MiB file.
// Reports the median import time of each over the rounds.
//
//   bench_smfimport [--rounds R] [--quick]
//
// --quick uses small files, runs once and judges no numbers.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/DataCenter/SmfImportConverter.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

void appendVariableLength(Bytes& out, std::uint32_t value)
{
    std::uint8_t reversed[5];
    int n = 0;
    reversed[n++] = static_cast<std::uint8_t>(value & 0x7F);
    while ((value >>= 7) != 0)
        reversed[n++] = static_cast<std::uint8_t>((value & 0x7F) | 0x80);
    while (n > 0)
        out.push_back(reversed[--n]);
}

void appendBig(Bytes& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

Bytes file(const std::vector<Bytes>& tracks)
{
    Bytes out{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    appendBig(out, static_cast<std::uint32_t>(tracks.size()), 2);
    appendBig(out, 65535, 2);
    for (const auto& track : tracks)
    {
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        appendBig(out, static_cast<std::uint32_t>(track.size()), 4);
        out.insert(out.end(), track.begin(), track.end());
    }
    return out;
}

constexpr std::uint32_t kSpan = 99u * 4u * 65535u;

Bytes longDeltas(int tracks)
{
    std::vector<Bytes> all;
    for (int t = 0; t < tracks; ++t)
    {
        Bytes track;
        std::uint32_t now = 0;
        for (int i = 0; now < kSpan; ++i)
        {
            const std::uint32_t delta = 100000u + static_cast<std::uint32_t>(t * 7 + i % 13);
            const auto channel = static_cast<std::uint8_t>(t % 2);
            const auto note = static_cast<std::uint8_t>((t + i) % 128);
            appendVariableLength(track, delta);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x90 | channel), note, 100});
            appendVariableLength(track, delta / 2);
            track.insert(track.end(), {static_cast<std::uint8_t>(0x80 | channel), note, 0});
            now += delta + delta / 2;
        }
        track.insert(track.end(), {0, 0xFF, 0x2F, 0});
        all.push_back(track);
    }
    return file(all);
}

Bytes everyTick(int tracks, std::size_t maxBytes)
{
    // Track t has its events at ticks t, t + tracks, t + 2 tracks, ...
    const std::size_t eventBytes = 5; // delta of 1 or 2 bytes, B5 07 40
    const std::size_t perTrack = maxBytes / static_cast<std::size_t>(tracks) / eventBytes;
    std::vector<Bytes> all;
    for (int t = 0; t < tracks; ++t)
    {
        Bytes track;
        for (std::size_t i = 0; i < perTrack; ++i)
        {
            appendVariableLength(track,
                                 i == 0 ? static_cast<std::uint32_t>(t) : static_cast<std::uint32_t>(tracks));
            track.insert(track.end(), {0xB5, 0x07, 0x40});
        }
        track.insert(track.end(), {0, 0xFF, 0x2F, 0});
        all.push_back(track);
    }
    return file(all);
}

double importMilliseconds(const Bytes& smf, int& result, std::size_t& imageSize)
{
    const auto start = std::chrono::steady_clock::now();
    SmfImportConverter converter(0, 1);
    result = converter.convert(smf.data(), smf.size());
    imageSize = converter.getImage().size();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(end - start).count();
}
} // namespace

int main(int argc, char** argv)
{
    int rounds = 5;
    bool quick = false;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--quick") == 0)
            quick = true;
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
    }
    if (quick)
        rounds = 1;

    struct Case
    {
        const char* name;
        Bytes smf;
    };
    const Case cases[] = {
        {"long deltas", longDeltas(quick ? 8 : 256)},
        {"every tick", everyTick(256, quick ? 100000 : 60u * 1024u * 1024u)},
    };
    bool ok = true;
    for (const auto& c : cases)
    {
        std::vector<double> times;
        int result = -1;
        std::size_t imageSize = 0;
        for (int r = 0; r < rounds; ++r)
            times.push_back(importMilliseconds(c.smf, result, imageSize));
        std::sort(times.begin(), times.end());
        std::printf("%-12s %9zu bytes  result %d  image %6zu bytes  median %9.2f ms\n", c.name, c.smf.size(),
                    result, imageSize, times[times.size() / 2]);
        ok = ok && (result == 0 || result == 1) && imageSize >= 1308 && imageSize <= 65535;
    }
    return ok ? 0 : 1;
}
