// Draws the editor's icon at every size of the desktop's icon theme.
//
//   vxgbx-icons <output folder> <icon name>
//
// writes <output folder>/<n>x<n>/apps/<icon name>.png for each size, the
// layout of the hicolor theme below its folder.

#include <iostream>

#include "imagegen/IconDrawing.h"
#include "imagegen/PngFile.h"

namespace
{
const int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI library;
    if (argc != 3)
    {
        std::cerr << "usage: vxgbx-icons <output folder> <icon name>\n";
        return 2;
    }
    const auto outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]);
    const juce::String name(argv[2]);
    for (const int size : kSizes)
    {
        juce::Image image(juce::Image::ARGB, size, size, true, juce::SoftwareImageType());
        {
            juce::Graphics g(image);
            imagegen::drawApplicationIcon(g, image.getBounds().toFloat(), 0, 1);
        }
        const auto dimensions = juce::String(size) + "x" + juce::String(size);
        const auto file = outputFolder.getChildFile(dimensions + "/apps/" + name + ".png");
        if (!imagegen::writePng(image, file))
        {
            std::cerr << "vxgbx-icons: cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
    }
    return 0;
}
