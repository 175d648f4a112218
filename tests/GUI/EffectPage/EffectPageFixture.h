#pragma once

#include <vector>

#include "common/Actions/ActionEnvironment.h"
#include "common/Base/ApplicationMessage.h"
#include "common/DataCenter/BankData.h"
#include "common/DataCenter/EffectData.h"
#include "common/DataCenter/EffectParameterAccessor.h"
#include "tests/Commands/CommandFixture.h"

namespace vxtest
{
/** The running Host with its current bank's effect, the parameter changes
    the edits send to the instrument, and message delivery by hand. */
class EffectPageFixture : public CommandFixture
{
protected:
    struct Send
    {
        int group, subId, value;
    };

    void SetUp() override
    {
        CommandFixture::SetUp();
        host->getUndoManager()->clearUndoHistory();
        auto& environment = ActionEnvironment::get();
        m_savedSend = environment.sendParameterChange;
        environment.sendParameterChange = [this](int g, int s, int v) { sends.push_back({g, s, v}); };
    }
    void TearDown() override
    {
        ActionEnvironment::get().sendParameterChange = m_savedSend;
        CommandFixture::TearDown();
    }

    EffectData* effect() const { return dataCenter->getCurrentBank()->getEffectData(); }
    EffectParameterAccessor* accessor() const { return dataCenter->getEffectParameterAccessor(); }

    /** Hands a listener one application message, as the engine does. */
    static void deliver(juce::MessageListener& listener, int id)
    {
        const juce::Message::Ptr message = new ApplicationMessage(id);
        listener.handleMessage(*message);
    }

    int undoSteps() const { return host->getUndoManager()->getUndoDescriptions().size(); }

    std::vector<Send> sends;

private:
    std::function<void(int, int, int)> m_savedSend;
};
} // namespace vxtest
