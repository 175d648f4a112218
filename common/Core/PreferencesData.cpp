/*
 * Holds the user's settings in memory, loads them from an XML file when constructed and saves them
 * when destroyed. read() and write() move the bytes through m_folder, while fromXml() and
 * createXml() translate between fields and elements, so a key must be spelled alike in both. Two
 * flags decide whether write() may replace the file: m_unreadFileInPlace forbids it until the next
 * read(), m_refusedFileInPlace until the file has been set aside. The path setters record one
 * folder for each kind of file, and the lookups at the end fall back from one kind to another.
 */
#include "common/Core/PreferencesData.h"

#include "common/AudioEngine/AudioPreferences.h"
#include "common/Base/PreferencesFolder.h"
#include "library/tbx/TBXUtilities.h"

namespace
{
// A setting is a child element named by its key, with the value in this attribute: knob mode 0 is
// an element KnobMode whose Value is 0.
const char* const kValue = "Value";
const char* const kHistories = "SampleFileTreeHistories";
const char* const kHistoryItem = "Item";

/** A folder string as stored: a path that is not absolute (a hand-edited
    file) counts as empty, since a juce::File must not be made from it. */
juce::String absoluteOrEmpty(const juce::String& path)
{
    return juce::File::isAbsolutePath(path) ? path : juce::String();
}
} // namespace

PreferencesData::PreferencesData() : m_audioPreferences(std::make_unique<AudioPreferences>())
{
    // Needs m_audioPreferences in place, since fromXml() hands the audio element to it.
    read();
}

PreferencesData::~PreferencesData()
{
    // Comes before the resets: createXml() asks m_audioPreferences for its element, and the bytes
    // go out through m_folder.
    write();
    m_audioPreferences.reset();
    m_folder.reset();
}

juce::File PreferencesData::getPreferencesFile()
{
    // More than a name lookup: each call also prepares the folder, and so does getSetAsideFile(),
    // which goes through here.
    const auto folder = getPreferencesFolder();
    preparePreferencesFolder(folder);
    return folder.getChildFile(kFileName);
}

// Also the starting point of fromXml(), so a value set here is what a key absent from the file
// ends up with. The audio preferences are not reset here.
void PreferencesData::setDefaults()
{
    m_showWaveformEditor = true;
    m_warningBeforeWriting = true;
    m_waveGraphAutoScroll = true;
    m_sampleFileTreeAutoPreview = true;
    m_targetSampleAutoPlay = true;
    m_enableParameterChange = true;
    m_audioPlaySelection = true;
    m_knobMode = 0;
    m_waveGraphViewScale = 128;
    m_windowHeight = 420;
    m_windowHeightWithWaveformEditor = 540;
    m_sampleFileTreeLastFolder.clear();
    m_lastBankReceiveTargetFolder.clear();
    m_backupFileFolder.clear();
    m_bankFileFolder.clear();
    m_sampleFileFolder.clear();
    m_patternFileFolder.clear();
    m_globalFileFolder.clear();
    m_importableSampleFolder.clear();
    m_importablePatternFolder.clear();
    m_sampleFileTreeHistories.clear();
}

juce::File PreferencesData::getSetAsideFile()
{
    return getPreferencesFile().getSiblingFile(PreferencesFolder::getSetAsideName(kFileName));
}

void PreferencesData::read()
{
    m_folder = std::make_unique<PreferencesFolder>(getPreferencesFolder());
    juce::MemoryBlock bytes;
    // Only the user's own file is read: another user's file there, or a
    // link of theirs, is not the user's settings.
    const auto outcome = m_folder->read(kFileName, bytes);
    // Stays null unless the bytes were read and parsed; fromXml() then leaves the defaults in
    // force.
    std::unique_ptr<juce::XmlElement> root;
    if (outcome == RegularFileReader::Outcome::read)
        root = parseXmlBytes(bytes.getData(), bytes.getSize());
    fromXml(root.get());

    // Anything there that gives no settings is set aside before the
    // defaults can replace it; an empty file holds nothing to keep. A file
    // that could not be read this time may hold the settings: it stays
    // where it is, and the defaults are not written over it.
    const bool givesSettings = root != nullptr && root->hasTagName(kRootName);
    // Both flags are worked out afresh on each read. Forty bytes that are not settings XML arrive
    // with the outcome read but give no settings, so they count as refused; a file of 0 bytes sets
    // neither flag, and the next write() may replace it.
    m_unreadFileInPlace = outcome == RegularFileReader::Outcome::failed;
    m_refusedFileInPlace =
        outcome == RegularFileReader::Outcome::refused ||
        (outcome == RegularFileReader::Outcome::read && !bytes.isEmpty() && !givesSettings);
    if (m_refusedFileInPlace)
        setRefusedFileAside();
}

// Clears the flag only when the folder reports success. After a failure it stays set, so write()
// tries again before it saves anything.
bool PreferencesData::setRefusedFileAside()
{
    if (m_folder != nullptr && m_folder->setAside(kFileName))
        m_refusedFileInPlace = false;
    return !m_refusedFileInPlace;
}

void PreferencesData::fromXml(const juce::XmlElement* root)
{
    setDefaults();
    if (root == nullptr || !root->hasTagName(kRootName))
        return;

    const auto& r = *root;
    // The field itself is the fallback: without a KnobMode element the knob mode keeps the 0 from
    // setDefaults().
    m_showWaveformEditor = readBoolValue(r, "ShowWaveformEditor", m_showWaveformEditor);
    m_warningBeforeWriting = readBoolValue(r, "WarningBeforeWriting", m_warningBeforeWriting);
    m_waveGraphAutoScroll = readBoolValue(r, "WaveGraphAutoScroll", m_waveGraphAutoScroll);
    m_sampleFileTreeAutoPreview = readBoolValue(r, "SampleFileTreeAutoPreview", m_sampleFileTreeAutoPreview);
    m_targetSampleAutoPlay = readBoolValue(r, "TargetSampleAutoPlay", m_targetSampleAutoPlay);
    m_enableParameterChange = readBoolValue(r, "EnableParameterChange", m_enableParameterChange);
    m_audioPlaySelection = readBoolValue(r, "AudioPlaySelection", m_audioPlaySelection);
    m_knobMode = readIntValue(r, "KnobMode", m_knobMode);
    m_waveGraphViewScale = readIntValue(r, "WaveGraphViewScale", m_waveGraphViewScale);
    m_windowHeight = readIntValue(r, "WindowHeight", m_windowHeight);
    m_windowHeightWithWaveformEditor =
        readIntValue(r, "WindowHeightWithWaveformEditor", m_windowHeightWithWaveformEditor);

    // A missing key and a path that is not absolute both end as an empty folder.
    const auto folder = [&r](const char* key) { return absoluteOrEmpty(readStringValue(r, key, {})); };
    m_sampleFileTreeLastFolder = folder("SampleFileTreeLastFolder");
    m_lastBankReceiveTargetFolder = folder("LastBankReceiveTargetFolder");
    m_backupFileFolder = folder("BackupFileFolder");
    m_bankFileFolder = folder("BankFileFolder");
    m_sampleFileFolder = folder("SampleFileFolder");
    m_patternFileFolder = folder("PatternFileFolder");
    m_globalFileFolder = folder("GlobalFileFolder");
    m_importableSampleFolder = folder("ImportableSampleFolder");
    m_importablePatternFolder = folder("ImportablePatternFolder");

    // Entries keep their order in the file, and unusable ones are dropped. The list was emptied by
    // setDefaults(), so reading again does not double it.
    if (const auto* histories = r.getChildByName(kHistories))
        for (const auto* item : histories->getChildWithTagNameIterator(kHistoryItem))
            if (const auto value = absoluteOrEmpty(item->getStringAttribute(kValue)); value.isNotEmpty())
                m_sampleFileTreeHistories.add(value);

    // Without an audio element the audio preferences keep what they held before.
    if (const auto* audio = r.getChildByName(AudioPreferences::kElementName))
        m_audioPreferences->fromXml(audio);
}

std::unique_ptr<juce::XmlElement> PreferencesData::createXml() const
{
    auto root = std::make_unique<juce::XmlElement>(kRootName);
    auto& r = *root;
    writeBoolValue(r, "ShowWaveformEditor", m_showWaveformEditor);
    writeBoolValue(r, "WarningBeforeWriting", m_warningBeforeWriting);
    writeBoolValue(r, "WaveGraphAutoScroll", m_waveGraphAutoScroll);
    writeBoolValue(r, "SampleFileTreeAutoPreview", m_sampleFileTreeAutoPreview);
    writeBoolValue(r, "TargetSampleAutoPlay", m_targetSampleAutoPlay);
    writeBoolValue(r, "EnableParameterChange", m_enableParameterChange);
    writeBoolValue(r, "AudioPlaySelection", m_audioPlaySelection);
    writeIntValue(r, "KnobMode", m_knobMode);
    writeIntValue(r, "WaveGraphViewScale", m_waveGraphViewScale);
    writeIntValue(r, "WindowHeight", m_windowHeight);
    writeIntValue(r, "WindowHeightWithWaveformEditor", m_windowHeightWithWaveformEditor);
    writeStringValue(r, "SampleFileTreeLastFolder", m_sampleFileTreeLastFolder);
    writeStringValue(r, "LastBankReceiveTargetFolder", m_lastBankReceiveTargetFolder);
    writeStringValue(r, "BackupFileFolder", m_backupFileFolder);
    writeStringValue(r, "BankFileFolder", m_bankFileFolder);
    writeStringValue(r, "SampleFileFolder", m_sampleFileFolder);
    writeStringValue(r, "PatternFileFolder", m_patternFileFolder);
    writeStringValue(r, "GlobalFileFolder", m_globalFileFolder);
    writeStringValue(r, "ImportableSampleFolder", m_importableSampleFolder);
    writeStringValue(r, "ImportablePatternFolder", m_importablePatternFolder);

    auto* histories = r.createNewChildElement(kHistories);
    for (const auto& entry : m_sampleFileTreeHistories)
        histories->createNewChildElement(kHistoryItem)->setAttribute(kValue, entry);

    // The root takes ownership of the released element; when there is none, nothing is added.
    if (auto audio = m_audioPreferences != nullptr ? m_audioPreferences->createXml() : nullptr)
        r.addChildElement(audio.release());
    return root;
}

bool PreferencesData::write()
{
    // A file that could not be read blocks every save until read() runs again and gets another
    // outcome, so changes made meanwhile stay in memory only.
    if (m_folder == nullptr || !m_folder->isUsable() || m_unreadFileInPlace)
        return false;
    // Never written over, nor through, what another user has put there since.
    m_refusedFileInPlace = m_refusedFileInPlace || m_folder->holdsOthersEntry(kFileName);
    // The flag may date from read() or from the check just made. Either way the entry has to be
    // moved away first, and if that fails the save is given up and the entry left alone.
    if (m_refusedFileInPlace && !setRefusedFileAside())
        return false;
    // The whole document is built in memory before the folder is asked to write, so the callback
    // has a single block to pass on, and its result tells the writer whether that worked.
    juce::MemoryOutputStream document;
    createXml()->writeTo(document, juce::XmlElement::TextFormat());
    return m_folder->write(kFileName, [&document](juce::OutputStream& out)
                           { return out.write(document.getData(), document.getDataSize()); }) ==
           SafeFileWriter::Outcome::written;
}

// A missing element and an element without the attribute both give the default; the int and string
// readers follow the same rule.
bool PreferencesData::readBoolValue(const juce::XmlElement& root, const juce::String& key, bool defaultValue)
{
    const auto* child = root.getChildByName(key);
    return child != nullptr ? child->getBoolAttribute(kValue, defaultValue) : defaultValue;
}

int PreferencesData::readIntValue(const juce::XmlElement& root, const juce::String& key, int defaultValue)
{
    const auto* child = root.getChildByName(key);
    return child != nullptr ? child->getIntAttribute(kValue, defaultValue) : defaultValue;
}

juce::String PreferencesData::readStringValue(const juce::XmlElement& root, const juce::String& key,
                                              const juce::String& defaultValue)
{
    const auto* child = root.getChildByName(key);
    return child != nullptr ? child->getStringAttribute(kValue, defaultValue) : defaultValue;
}

// Like the two writers below, appends an element without looking for an earlier one of the same
// key. That suits createXml(), which starts from an empty root and writes each key once.
void PreferencesData::writeBoolValue(juce::XmlElement& root, const juce::String& key, bool value)
{
    // Stored as a word; getBoolAttribute() takes a value beginning with t as true.
    root.createNewChildElement(key)->setAttribute(kValue, value ? "true" : "false");
}

void PreferencesData::writeIntValue(juce::XmlElement& root, const juce::String& key, int value)
{
    root.createNewChildElement(key)->setAttribute(kValue, value);
}

void PreferencesData::writeStringValue(juce::XmlElement& root, const juce::String& key,
                                       const juce::String& value)
{
    root.createNewChildElement(key)->setAttribute(kValue, value);
}

void PreferencesData::setFileToPathString(juce::String& target, const juce::File& file)
{
    // An existing file is cut down to its folder: for /music/kick.wav the string becomes /music.
    // Any other path is kept whole, so a setter called before the file is on disk records the file
    // name as well.
    target = file.existsAsFile() ? file.getParentDirectory().getFullPathName() : file.getFullPathName();
}

void PreferencesData::setBackupFilePath(const juce::File& file)
{
    setFileToPathString(m_backupFileFolder, file);
}

void PreferencesData::setBankFilePath(const juce::File& file)
{
    setFileToPathString(m_bankFileFolder, file);
}

void PreferencesData::setSampleFilePath(const juce::File& file)
{
    setFileToPathString(m_sampleFileFolder, file);
}

void PreferencesData::setPatternFilePath(const juce::File& file)
{
    setFileToPathString(m_patternFileFolder, file);
}

void PreferencesData::setGlobalFilePath(const juce::File& file)
{
    setFileToPathString(m_globalFileFolder, file);
}

void PreferencesData::setImportableSampleFilePath(const juce::File& file)
{
    setFileToPathString(m_importableSampleFolder, file);
}

void PreferencesData::setImportablePatternFilePath(const juce::File& file)
{
    setFileToPathString(m_importablePatternFolder, file);
}

// An unknown type gives an empty string, which getFileFromPathString() answers with the default
// folder.
juce::String PreferencesData::getFilePathString(int type) const
{
    switch (type)
    {
    case backupFile:
        return m_backupFileFolder;
    case bankFile:
        return m_bankFileFolder;
    case sampleFile:
        return m_sampleFileFolder;
    case patternFile:
        return m_patternFileFolder;
    case globalFile:
        return m_globalFileFolder;
    case importableSampleFile:
        return m_importableSampleFolder;
    case importablePatternFile:
        return m_importablePatternFolder;
    default:
        return {};
    }
}

juce::File PreferencesData::getFileFromPathString(const juce::String& path) const
{
    // The stored path may have been deleted or unmounted since it was saved, so it is used only
    // while something exists there.
    if (juce::File::isAbsolutePath(path) && juce::File(path).exists())
        return juce::File(path);
    return getDefaultTargetFolder();
}

juce::File PreferencesData::getDefaultTargetFolder() const
{
    // The first absolute path in this order wins: with only /a stored for samples and /b for
    // patterns, the result is /a. Existence is not tested here, unlike in getFileFromPathString(),
    // so the folder returned may be gone.
    for (const auto* folder :
         {&m_bankFileFolder, &m_sampleFileFolder, &m_patternFileFolder, &m_backupFileFolder,
          &m_globalFileFolder, &m_importableSampleFolder, &m_importablePatternFolder})
        if (juce::File::isAbsolutePath(*folder))
            return juce::File(*folder);
    // With no folder stored at all the caller gets a null juce::File and has to allow for it.
    return {};
}
