/*
 * Keeps one process-wide pointer to the installed factory, without owning it.
 */
#include "common/Core/WindowFactory.h"

namespace
{
WindowFactory* currentFactory = nullptr;
}

WindowFactory* WindowFactory::getCurrent()
{
    return currentFactory;
}

void WindowFactory::setCurrent(WindowFactory* factory)
{
    currentFactory = factory;
}
