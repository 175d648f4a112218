#include "common/Base/ModalBracket.h"

#include "common/Base/ModalRunner.h"

namespace
{
ModalBracket* currentBracket = nullptr;

/** Gives the bracket back when the run ends, however it ends. */
class BracketScope
{
public:
    explicit BracketScope(ModalBracket& bracket) : m_bracket(bracket) {}
    ~BracketScope() { m_bracket.closeModalDialog(); }
    BracketScope(const BracketScope&) = delete;
    BracketScope& operator=(const BracketScope&) = delete;

private:
    ModalBracket& m_bracket;
};
} // namespace

ModalBracket* ModalBracket::getCurrent()
{
    return currentBracket;
}

void ModalBracket::setCurrent(ModalBracket* bracket)
{
    currentBracket = bracket;
}

int ModalBracket::run(const std::function<int()>& fn)
{
    auto* bracket = currentBracket;
    if (bracket == nullptr || !bracket->openModalDialog())
        return 0;
    const BracketScope scope(*bracket);
    return fn();
}

int runWithModalRunner(const std::function<int(ModalRunner&)>& fn)
{
    auto* runner = ModalRunner::getCurrent();
    if (runner == nullptr)
        return 0;
    return ModalBracket::run([&] { return fn(*runner); });
}
