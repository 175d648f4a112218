/*
 * Cuts each reply into timed packets at the back of one queue, which the host's reads empty from
 * the front. The plain form passes an empty shaping, so the set latency still applies to it.
 */
#include "platform/simulated/SimulatedInQueue.h"

void SimulatedInQueue::add(const juce::uint8* data, int size)
{
    add(data, size, {});
}

void SimulatedInQueue::add(const juce::uint8* data, int size, const SimulatedFaultSwitches::Shaping& shaping)
{
    const int packetSize =
        shaping.packetSize > 0 ? juce::jmin(shaping.packetSize, usbPacketSize) : usbPacketSize;
    const auto base = Clock::now() + std::chrono::milliseconds(m_latencyMs + shaping.delayMs);
    // For 200 bytes in 3 pieces the share is 67, rounded up to 68, giving pieces of 68, 68 and 64
    // bytes, each one gap later than the last; the first two go as packets of 64 and 4.
    const int pieces = juce::jmax(1, shaping.tricklePieces);
    // Pieces end on whole USB-MIDI packets.
    const int pieceSize = juce::jmax(4, ((size + pieces - 1) / pieces + 3) / 4 * 4);
    const int unplugAt = shaping.unplugAt >= 0 ? juce::jmin(shaping.unplugAt, size) : -1;
    const int end = unplugAt >= 0 ? unplugAt : size;

    for (int pieceStart = 0, piece = 0; pieceStart < end; pieceStart += pieceSize, ++piece)
    {
        const auto readyAt = base + std::chrono::milliseconds(piece * shaping.trickleGapMs);
        const int pieceEnd = juce::jmin(end, pieceStart + pieceSize);
        for (int pos = pieceStart; pos < pieceEnd; pos += packetSize)
        {
            const int n = juce::jmin(packetSize, pieceEnd - pos);
            m_packets.push_back({std::vector<juce::uint8>(data + pos, data + pos + n), readyAt, false});
        }
    }
    if (unplugAt >= 0)
    {
        const int piece = unplugAt / pieceSize;
        m_packets.push_back({{}, base + std::chrono::milliseconds(piece * shaping.trickleGapMs), true});
    }
}
