#include <gtest/gtest.h>

#include "common/DataCenter/FileFormatManager.h"

TEST(FileFormatManager, TypesFilesByTheirExtensionAlone)
{
    const FileFormatManager manager;
    const struct
    {
        const char* path;
        int type;
    } cases[] = {
        {"/a/b.vxgbx_all", 0},  {"/a/b.vxgbx_bank", 1}, {"/a/B.VXGBX_BANK", 1}, {"/a/b.vxgbx_sample", 2},
        {"/a/b.vxgbx_seq", 3},  {"/a/b.vxgbx_glob", 4}, {"/a/b.wav", 5},        {"/a/B.WAV", 5},
        {"/a/b.aif", 5},        {"/a/b.AIFF", 5},       {"/a/b.mid", 6},        {"/a/b.midi", -1},
        {"/a/b.mp3", -1},       {"/a/b.mp4", -1},       {"/a/x.bwf", -1},       {"/a/b.txt", -1},
        {"/a/noextension", -1}, {"/a.wav/noext", -1},   {"/a/b.tar.wav", 5},    {"/a/.vxgbx_glob", 4},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(manager.getFileType(juce::File(c.path)), c.type) << c.path;
        EXPECT_EQ(manager.isSupportedFile(juce::File(c.path)), c.type != -1) << c.path;
    }
}

TEST(FileFormatManager, ListsExtensionsInTheirOrder)
{
    FileFormatManager manager;
    EXPECT_EQ(manager.getSupportedExtensions(kFileTypeAudioFile),
              juce::StringArray({".aif", ".aiff", ".wav"}));
    EXPECT_EQ(manager.getSupportedExtensions(kFileTypeMidiFile), juce::StringArray({".mid"}));
    EXPECT_EQ(manager.getSupportedExtensions(),
              juce::StringArray({".aif", ".aiff", ".mid", ".vxgbx_all", ".vxgbx_bank", ".vxgbx_glob",
                                 ".vxgbx_sample", ".vxgbx_seq", ".wav"}));

    manager.addExtension("", kFileTypeMidiFile);
    manager.addExtension(".WAV", kFileTypeMidiFile); // registered already: keeps its first type
    manager.addExtension("Smf", kFileTypeMidiFile);
    EXPECT_EQ(manager.getFileType(juce::File("/x/y.wav")), kFileTypeAudioFile);
    EXPECT_EQ(manager.getFileType(juce::File("/x/y.SMF")), kFileTypeMidiFile);
    EXPECT_EQ(manager.getSupportedExtensions().size(), 10);
}
