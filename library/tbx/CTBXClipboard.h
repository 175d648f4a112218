#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>

#include <juce_core/juce_core.h>

#include "library/tbx/CTBXSingleton.h"

/** Where the clipboard keeps its blocks: one block per format name. */
class CTBXClipboardStore
{
public:
    virtual ~CTBXClipboardStore() = default;

    /** Removes every stored format; false when that failed. */
    virtual bool clear() = 0;
    virtual bool put(const juce::String& name, const juce::MemoryBlock& block) = 0;
    virtual bool get(const juce::String& name, juce::MemoryBlock& block) = 0;
    virtual bool exists(const juce::String& name) = 0;
};

/** The clipboard with named formats: private data put on the clipboard and
    taken back under format names that the application chooses.

    Every name also maps to a 32-bit format type, handed out in the order in
    which names are first used; the blocks themselves are kept by name in the
    store, so a block is always found under its own name, whatever order
    another run registered the names in. "TEXT" is the desktop's text
    clipboard, as UTF-8. Message thread only. */
class CTBXClipboard : public CTBXSingleton<CTBXClipboard>
{
public:
    using TextSetter = std::function<void(const juce::String&)>;
    using TextGetter = std::function<juce::String()>;

    CTBXClipboard();
    virtual ~CTBXClipboard();

    /** Takes over the store of the blocks; without one every call fails. */
    void setStore(std::unique_ptr<CTBXClipboardStore> store);
    CTBXClipboardStore* getStore() const { return m_store.get(); }
    /** The desktop's text clipboard, reached by the name "TEXT". */
    void setTextAccess(TextSetter setter, TextGetter getter);

    /** The format type of the name: 'utxt' for "TEXT", else the type of
        "Vc<n>" with n counting the names in the order of first use. */
    unsigned int getRegisteredClipboardId(const juce::String& name);

    /** Replaces the clipboard's content with the block under name. */
    bool setData(const juce::String& name, const juce::MemoryBlock& block);
    /** The block stored under name; false when there is none. */
    bool getData(const juce::String& name, juce::MemoryBlock& block);
    bool exist(const juce::String& name);

    static const juce::String specialFormatText;
    static constexpr unsigned int kTextFormatType = 0x75747874;

private:
    bool isText(const juce::String& name) const { return name == specialFormatText; }

    std::map<juce::String, unsigned int> m_formats;
    std::unique_ptr<CTBXClipboardStore> m_store;
    TextSetter m_setText;
    TextGetter m_getText;

    static std::atomic<int> nextClipboardId;
};
