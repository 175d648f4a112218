#pragma once

#include <array>

#include <juce_core/juce_core.h>

#include "platform/simulated/InstrumentImageFactory.h"

/** The memory of the simulated instrument: eight banks (bank parameters,
    effect, 36 samples with header, PCM and parameters, 16 patterns) and the
    global settings, all as device byte images, with the current bank and the
    bank of the dump session. It builds and stores the bank block that the
    bank dumps carry.

    Not locked: the instrument holds its lock around every use. */
class SimulatedMemory
{
public:
    static constexpr int numBanks = 8;
    static constexpr int numSamples = 36;
    static constexpr int numPatterns = 16;
    static constexpr int bankBlockSize = 2420;
    /** The sample memory of a bank; a larger sample is refused. */
    static constexpr int sampleMemorySize = 0xEA0000;
    static constexpr int sampleHeaderSize = 8;
    static constexpr int sampleParametersSize = 64;
    static constexpr int bankParametersSize = 64;
    static constexpr int effectSize = 36;
    static constexpr int globalSize = 16;

    struct SampleSlot
    {
        juce::MemoryBlock parameters;
        juce::MemoryBlock header;
        juce::MemoryBlock pcm;
    };

    struct Bank
    {
        juce::MemoryBlock parameters;
        juce::MemoryBlock effect;
        std::array<SampleSlot, numSamples> samples;
        std::array<juce::MemoryBlock, numPatterns> patterns;
    };

    /** Default banks from these images; with tones, a few generated tones in bank A. */
    SimulatedMemory(const InstrumentImageFactory& images, bool withTones);

    Bank& getBank(int bank) { return m_banks[static_cast<size_t>(bank)]; }
    const Bank& getBank(int bank) const { return m_banks[static_cast<size_t>(bank)]; }
    juce::MemoryBlock& getGlobal() { return m_global; }
    const juce::MemoryBlock& getGlobal() const { return m_global; }

    int getCurrentBank() const { return m_currentBank; }
    /** The bank of the dump session, -1 outside one. */
    int getSessionBank() const { return m_sessionBank; }
    void setSessionBank(int bank) { m_sessionBank = bank; }
    /** The bank that single items are read from and written to: the dump
        session's, or else the current one. */
    int getItemBankIndex() const { return m_sessionBank >= 0 ? m_sessionBank : m_currentBank; }
    Bank& getItemBank() { return getBank(getItemBankIndex()); }

    /** The 2420-byte bank block of a bank, as the bank dumps carry it. */
    static juce::MemoryBlock bankBlockOf(const Bank& bank);
    /** Takes the parameters, sample parameters and effect of a bank block. */
    void storeBankBlock(int bank, const juce::MemoryBlock& block);

    /** A block of exactly size bytes: the source's first bytes, zeros after them. */
    static juce::MemoryBlock fitted(const juce::MemoryBlock& source, int size);

private:
    std::array<Bank, numBanks> m_banks;
    juce::MemoryBlock m_global;
    int m_currentBank = 0;
    int m_sessionBank = -1;
};
