/*
 * Holds the table of the editor's images and turns its rows into pixels. A row pairs a key and a
 * size with a plain drawing function, and renderImage walks the row's frames from top to bottom,
 * giving that function one frame's area at a time. The contact sheet renders the same rows again
 * at density 1 and copies chosen frames out of the finished strips, so it shows what the drawing
 * functions produce and needs no drawing code of its own. The size in a row is the unit that the
 * drawings work in; a density only multiplies the pixels behind it.
 */
#include "imagegen/ImageManifest.h"

#include "imagegen/BrowserDrawing.h"
#include "imagegen/ButtonDrawing.h"
#include "imagegen/EffectPageDrawing.h"
#include "imagegen/HeaderDrawing.h"
#include "imagegen/IconDrawing.h"
#include "imagegen/KnobDrawing.h"
#include "imagegen/PanelDrawing.h"
#include "imagegen/PatternPageDrawing.h"
#include "imagegen/SamplePageDrawing.h"
#include "imagegen/SampleSelectDrawing.h"
#include "imagegen/WaveformDrawing.h"

namespace imagegen
{
// The table is built on the first call and stays unchanged until the program ends, so references
// and pointers to its rows remain valid. The height is that of the whole strip, not of one frame:
// a knob of 128 frames, 36 units each, is entered as 36 * 128. Height must divide evenly by
// frames, because the contact sheet cuts the strip with integer division. A drawing that needs a
// word, colour or state is wrapped in a lambda with those values written inside it; a lambda with
// a capture would not convert to the function pointer DrawFrame.
const std::vector<ImageEntry>& getManifest()
{
    // key, width, height, frames, drawing
    static const std::vector<ImageEntry> manifest{
        {"ApplicationIcon", 64, 64, 1, &drawApplicationIcon},
        {"ParameterKnob", 36, 36 * 128, 128, &drawParameterKnob},
        {"ParameterKnobCenter", 36, 36 * 128, 128, &drawParameterKnobCenter},
        {"ParameterKnobCenter127", 36, 36 * 127, 127, &drawParameterKnobCenter127},
        {"ButtonOn", 50, 17, 1, &drawButtonOn},
        {"ButtonOff", 50, 17, 1, &drawButtonOff},
        {"BackgroundWaveformTop", 560, 60, 1, &drawBackgroundWaveformTop},
        {"BackgroundWaveformLoop", 560, 1, 1, &drawBackgroundWaveformLoop},
        {"BackgroundWaveformBottom", 560, 44, 1, &drawBackgroundWaveformBottom},
        {"ButtonWaveformPlus", 16, 16, 1, &drawButtonWaveformPlus},
        {"ButtonWaveformMinus", 16, 16, 1, &drawButtonWaveformMinus},
        {"ButtonWaveformOn", 16, 16, 1, &drawButtonWaveformOn},
        {"ButtonWaveformOff", 16, 16, 1, &drawButtonWaveformOff},
        {"ButtonSamplePlayOn", 64, 17, 1, &drawButtonSamplePlayOn},
        {"ButtonSamplePlayOnDown", 64, 17, 1, &drawButtonSamplePlayOnDown},
        {"ButtonSamplePlayOff", 64, 17, 1, &drawButtonSamplePlayOff},
        {"ButtonSamplePlayOffDown", 64, 17, 1, &drawButtonSamplePlayOffDown},
        {"ButtonSelect", 64, 17, 1, &drawButtonSelect},
        {"ButtonSelectDown", 64, 17, 1, &drawButtonSelectDown},
        {"ButtonEdit", 64, 17, 1, &drawButtonEdit},
        {"ButtonEditDown", 64, 17, 1, &drawButtonEditDown},
        {"ButtonProcess", 64, 17, 1, &drawButtonProcess},
        {"ButtonProcessDown", 64, 17, 1, &drawButtonProcessDown},
        {"SampleParameterKnobLabel", 52, 19, 1, &drawSampleParameterKnobLabel},
        {"BackgroundSampleParameterEdit", 560, 123, 1, &drawBackgroundSampleParameterEdit},
        {"ButtonWaveEditorOff", 54, 36, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "WAVE EDITOR", false, false); }},
        {"ButtonWaveEditorOffDown", 54, 36, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "WAVE EDITOR", false, true); }},
        {"ButtonWaveEditorOn", 54, 36, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "WAVE EDITOR", true, false); }},
        {"ButtonWaveEditorOnDown", 54, 36, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "WAVE EDITOR", true, true); }},
        {"ButtonSampleLoad", 54, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "LOAD", false, false); }},
        {"ButtonSampleLoadDown", 54, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "LOAD", false, true); }},
        {"ButtonDelete", 54, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "DELETE", false, false); }},
        {"ButtonDeleteDown", 54, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "DELETE", false, true); }},
        {"ButtonPitchShiftOff", 60, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "PITCH SHIFT", false, false); }},
        {"ButtonPitchShiftOn", 60, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "PITCH SHIFT", true, false); }},
        {"ButtonTimeStretchOff", 60, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "TIME STRETCH", false, false); }},
        {"ButtonTimeStretchOn", 60, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "TIME STRETCH", true, false); }},
        {"ButtonBpmSyncOffOff", 60, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "OFF", false, false); }},
        {"ButtonBpmSyncOffOn", 60, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "OFF", true, false); }},
        {"BackgroundBankCommon", 560, 80, 1, &drawBackgroundBankCommon},
        {"TabSampleOn", 120, 22, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawTab(g, a, "EDIT SAMPLES", true); }},
        {"TabSampleOff", 120, 22, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawTab(g, a, "EDIT SAMPLES", false); }},
        {"TabEffectOn", 120, 22, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawTab(g, a, "EFFECTS", true); }},
        {"TabEffectOff", 120, 22, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawTab(g, a, "EFFECTS", false); }},
        {"TabPatternOn", 120, 22, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawTab(g, a, "PATTERN", true); }},
        {"TabPatternOff", 120, 22, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawTab(g, a, "PATTERN", false); }},
        {"ButtonConnected", 36, 36, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawConnectionLamp(g, a, true); }},
        {"ButtonDisconnected", 36, 36, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawConnectionLamp(g, a, false); }},
        {"ButtonPlus", 18, 18, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawStepButton(g, a, true); }},
        {"ButtonMinus", 18, 18, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int) { drawStepButton(g, a, false); }},
        {"BackgroundPatternTop", 560, 315, 1, &drawBackgroundPatternTop},
        {"BackgroundPatternLoop", 560, 1, 1, &drawBackgroundPatternLoop},
        {"BackgroundPatternBottom", 560, 25, 1, &drawBackgroundPatternBottom},
        {"ButtonPatternLoad", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "LOAD", false, false); }},
        {"ButtonPatternLoadDown", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "LOAD", false, true); }},
        {"ButtonSave", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "SAVE", false, false); }},
        {"ButtonSaveDown", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "SAVE", false, true); }},
        {"ButtonImport", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "IMPORT SMF", false, false); }},
        {"ButtonImportDown", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "IMPORT SMF", false, true); }},
        {"ButtonExport", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "EXPORT SMF", false, false); }},
        {"ButtonExportDown", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "EXPORT SMF", false, true); }},
        {"BackgroundAbout", 350, 220, 1, &drawBackgroundAbout},
        {"BackgroundBrowserTop", 234, 59, 1, &drawBackgroundBrowserTop},
        {"BackgroundBrowserLoop", 234, 1, 1, &drawBackgroundBrowserLoop},
        {"BackgroundBrowserBottom", 234, 13, 1, &drawBackgroundBrowserBottom},
        {"ButtonPreviewPlayOn", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "PLAY", true, false); }},
        {"ButtonPreviewPlayOnDown", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "PLAY", true, true); }},
        {"ButtonPreviewPlayOff", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "PLAY", false, false); }},
        {"ButtonPreviewPlayOffDown", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "PLAY", false, true); }},
        {"Icon-File-Bank", 14, 14, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawFileIcon(g, a, juce::Colour(0xff3a7bd5), "B"); }},
        {"Icon-File-Sample", 14, 14, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawFileIcon(g, a, juce::Colour(0xffe17100), "S"); }},
        {"Icon-File-Pattern", 14, 14, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawFileIcon(g, a, juce::Colour(0xff2e9e5b), "P"); }},
        {"Icon-File-Wave", 14, 14, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawFileIcon(g, a, juce::Colour(0xff8e44ad), "W"); }},
        {"Icon-File-AIFF", 14, 14, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawFileIcon(g, a, juce::Colour(0xffb03a48), "A"); }},
        {"Icon-File-Mid", 14, 14, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawFileIcon(g, a, juce::Colour(0xff2c8c99), "M"); }},
        {"BackgroundSampleSelect", 560, 101, 1, &drawBackgroundSampleSelect},
        {"BackgroundEffectTop", 560, 113, 1, &drawBackgroundEffectTop},
        {"BackgroundEffectLoop", 560, 1, 1, &drawBackgroundEffectLoop},
        {"BackgroundEffectBottom", 560, 19, 1, &drawBackgroundEffectBottom},
        {"PopupFxTypeBackground", 133, 20, 1, &drawPopupFxTypeBackground},
        {"PopupParameterButton", 20, 20, 1, &drawPopupParameterButton},
        {"ButtonReceive", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "RECEIVE", false, false); }},
        {"ButtonReceiveDown", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "RECEIVE", false, true); }},
        {"ButtonTransmit", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "TRANSMIT", false, false); }},
        {"ButtonTransmitDown", 64, 17, 1,
         [](juce::Graphics& g, juce::Rectangle<float> a, int, int)
         { drawWordButton(g, a, "TRANSMIT", false, true); }},
    };
    // The order of the rows is the order in which callers that loop over the table see them, so it
    // also sets the order on the contact sheet.
    return manifest;
}

// Compares the key with each row in turn, by exact text including case. Were a key entered twice,
// the first row would win and the second could not be reached from here. The pointer refers into
// the static table, so the caller must not delete it.
const ImageEntry* findImage(const juce::String& key)
{
    for (const auto& entry : getManifest())
        if (key == entry.key)
            return &entry;
    // An unknown key is an ordinary result, so callers have to test for null before they use the
    // entry.
    return nullptr;
}

// Density 1 keeps the bare key and other densities add a suffix: ButtonOn gives "ButtonOn" at 1
// and "ButtonOn@2x" at 2.
juce::String imageName(const ImageEntry& entry, int density)
{
    return density == 1 ? juce::String(entry.key)
                        : juce::String(entry.key) + "@" + juce::String(density) + "x";
}

// Creates one image for the full strip and calls the entry's drawing once per frame, each time
// with an area moved down by one frame height. The drawing must place its shapes relative to that
// area, since frame 5 of a 36 unit knob starts at y = 180 and not at 0. Both the density and the
// entry's frame count must be at least 1.
juce::Image renderImage(const ImageEntry& entry, int density)
{
    // The image is cleared to transparent, so whatever a drawing leaves unpainted, such as the
    // corners around a round knob, lets the background show through. At density 2 a 36 by 4608
    // knob strip takes 72 by 9216 pixels.
    juce::Image image(juce::Image::ARGB, entry.width * density, entry.height * density, true,
                      juce::SoftwareImageType());
    juce::Graphics g(image);
    // The drawings work in units of the image's size; the scale gives them
    // the pixels of the density.
    g.addTransform(juce::AffineTransform::scale(static_cast<float>(density)));
    // Stays in the entry's units, as the transform above already accounts for the density.
    // Multiplying by the density here as well would scale the frames twice.
    const float frameHeight = static_cast<float>(entry.height) / static_cast<float>(entry.frames);
    for (int frame = 0; frame < entry.frames; ++frame)
    {
        const juce::Rectangle<float> area(0.0f, frameHeight * static_cast<float>(frame),
                                          static_cast<float>(entry.width), frameHeight);
        // Restores the clip, colour and font at the end of each pass. Without it the clip regions
        // of successive frames would intersect, leaving nothing to draw into from the second frame
        // on.
        const juce::Graphics::ScopedSaveState state(g);
        // Keeps soft edges and wide strokes from spilling into the neighbouring frames, where they
        // would appear as stray lines once a single frame is cut out of the strip. Rounding loses
        // nothing while frames are a whole number of units high.
        g.reduceClipRegion(area.toNearestInt());
        entry.draw(g, area, frame, entry.frames);
    }
    return image;
}

// Works in two passes over the same entries: the first adds up the size of the sheet, the second
// draws with y moving down by the same amounts. A change to the spacing in one pass must be made
// in the other too, or the last rows fall off the sheet or leave an empty strip. An empty list
// gives a blank sheet of 480 by 12 pixels.
juce::Image renderContactSheet(const std::vector<ImageEntry>& entries, const juce::Font& labelFont)
{
    // Each image gets a row: its key and size, then up to 16 of its frames
    // picked evenly from the first to the last, on a light and on a dark
    // background.
    constexpr int kMargin = 12;
    // Added to y once per entry, so the label font has to fit within this height.
    constexpr int kLabelHeight = 18;
    constexpr int kMaxFrames = 16;
    // Space after each frame, both across and down. The backing rectangles reach 2 pixels above
    // and below their frames, so with a gap of 4 the light and the dark one meet exactly.
    constexpr int kGap = 4;

    // The least width, which leaves room for the labels when the images are narrow.
    int width = 480;
    int height = kMargin;
    for (const auto& entry : entries)
    {
        const int frameHeight = entry.height / entry.frames;
        const int shown = juce::jmin(entry.frames, kMaxFrames);
        // A 36 wide knob with 16 frames shown needs 2 * 12 + 16 * (36 + 4) = 664 pixels, more than
        // a single image 560 wide, which needs 588.
        width = juce::jmax(width, 2 * kMargin + shown * (entry.width + kGap));
        // One label, two rows of frames and a closing margin. A button 17 high takes 18 + 2 * (17
        // + 4) + 12 = 72 pixels.
        height += kLabelHeight + 2 * (frameHeight + kGap) + kMargin;
    }

    juce::Image sheet(juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g(sheet);
    g.fillAll(juce::Colour(0xffe8e8e8));
    int y = kMargin;
    for (const auto& entry : entries)
    {
        // Rendered at density 1, so that the source rectangles below can be given in the entry's
        // own units. The strip is drawn once and serves both backgrounds.
        const auto image = renderImage(entry);
        const int frameHeight = entry.height / entry.frames;
        const int shown = juce::jmin(entry.frames, kMaxFrames);

        // Set again for each entry, because the backing rectangles of the one before left their
        // own colour in the context.
        g.setColour(juce::Colours::black);
        g.setFont(labelFont);
        // The label gives the height of one frame rather than of the strip, and names the frame
        // count only when there is more than one.
        g.drawText(juce::String(entry.key) + "  " + juce::String(entry.width) + " x " +
                       juce::String(frameHeight) +
                       (entry.frames > 1 ? ", " + juce::String(entry.frames) + " frames" : juce::String()),
                   kMargin, y, width - 2 * kMargin, kLabelHeight, juce::Justification::centredLeft, false);
        y += kLabelHeight;

        for (int row = 0; row < 2; ++row)
        {
            // The first row is light and the second dark, which shows how transparent and half
            // transparent edges blend with either.
            g.setColour(row == 0 ? juce::Colours::white : juce::Colour(0xff202020));
            g.fillRect(kMargin - 2, y - 2, shown * (entry.width + kGap) + 2, frameHeight + 4);
            for (int i = 0; i < shown; ++i)
            {
                // Spreads the picks over the strip and rounds to the nearest frame; adding (shown
                // - 1) / 2 before the division does the rounding. With 128 frames and 16 shown, i
                // = 1 gives (127 + 7) / 15 = 8 and i = 15 gives 1912 / 15 = 127, the last frame.
                // When all frames fit, frame equals i. A single frame is handled apart, since it
                // would divide by zero.
                const int frame = shown == 1 ? 0 : (i * (entry.frames - 1) + (shown - 1) / 2) / (shown - 1);
                // Source and target have the same size, so the frame is copied without scaling.
                g.drawImage(image, kMargin + i * (entry.width + kGap), y, entry.width, frameHeight, 0,
                            frame * frameHeight, entry.width, frameHeight);
            }
            y += frameHeight + kGap;
        }
        // Completes the height counted for this entry in the first pass.
        y += kMargin;
    }
    return sheet;
}
} // namespace imagegen
