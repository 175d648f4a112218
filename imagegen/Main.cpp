// Draws every image of the editor into a folder, each at single and double
// density (key.png, key@2x.png), plus a contact sheet of the single ones.
//
//   vxgbx-imagegen <output folder> <contact sheet file> <DejaVuSans.ttf>
//
// Text is drawn with the font file given, loaded explicitly, so that the
// pixels come out the same on every machine.

#include <iostream>

#include "imagegen/Captions.h"
#include "imagegen/ImageManifest.h"
#include "imagegen/PngFile.h"

int main(int argc, char** argv)
{
    // Owns the library's shared caches (glyphs, typefaces) and frees them on
    // every way out, so that the tool ends without leaks.
    const juce::ScopedJuceInitialiser_GUI library;
    if (argc != 4)
    {
        std::cerr << "usage: vxgbx-imagegen <output folder> <contact sheet file> <font file>\n";
        return 2;
    }
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outputFolder = cwd.getChildFile(argv[1]);
    const auto sheetFile = cwd.getChildFile(argv[2]);
    const auto fontFile = cwd.getChildFile(argv[3]);

    juce::MemoryBlock fontData;
    if (!fontFile.loadFileAsData(fontData))
    {
        std::cerr << "vxgbx-imagegen: cannot read the font " << fontFile.getFullPathName() << "\n";
        return 1;
    }
    const auto typeface = juce::Typeface::createSystemTypefaceFor(fontData.getData(), fontData.getSize());
    if (typeface == nullptr)
    {
        std::cerr << "vxgbx-imagegen: cannot load the font " << fontFile.getFullPathName() << "\n";
        return 1;
    }

    if (!outputFolder.createDirectory())
    {
        std::cerr << "vxgbx-imagegen: cannot create " << outputFolder.getFullPathName() << "\n";
        return 1;
    }

    imagegen::setCaptionTypeface(typeface);
    // The captions let go of the font before the library's caches are freed.
    const juce::ScopeGuard releaseCaptions{[] { imagegen::setCaptionTypeface(nullptr); }};
    const auto& manifest = imagegen::getManifest();
    for (const auto& entry : manifest)
    {
        for (const int density : imagegen::kDensities)
        {
            const auto image = imagegen::renderImage(entry, density);
            const auto file = outputFolder.getChildFile(imagegen::imageName(entry, density) + ".png");
            if (!imagegen::writePng(image, file))
            {
                std::cerr << "vxgbx-imagegen: cannot write " << file.getFullPathName() << "\n";
                return 1;
            }
        }
    }

    const auto sheet = imagegen::renderContactSheet(manifest, juce::Font(typeface).withHeight(13.0f));
    if (!imagegen::writePng(sheet, sheetFile))
    {
        std::cerr << "vxgbx-imagegen: cannot write " << sheetFile.getFullPathName() << "\n";
        return 1;
    }
    return 0;
}
