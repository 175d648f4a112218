/*
 * Keeps the installed runner's pointer, which is null until one is set.
 */
#include "common/Base/ModalRunner.h"

namespace
{
ModalRunner* currentRunner = nullptr;
}

ModalRunner* ModalRunner::getCurrent()
{
    return currentRunner;
}

void ModalRunner::setCurrent(ModalRunner* runner)
{
    currentRunner = runner;
}
