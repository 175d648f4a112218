/*
 * Checks the two models that hold which banks are selected, one for receiving and one for writing,
 * by setting values and reading back what they report. The first test gives both the same banks
 * and compares the counts and the answers drawn from them; the second covers the empty state and
 * the three ways of copying the receiving one.
 */
#include <gtest/gtest.h>
#include <vector>

#include "common/GUI/Model/ReceiveBankSelectionState.h"
#include "common/GUI/Model/WriteBankSelectionState.h"

TEST(BankSelectionState, CountsFollowTheSelectedBanks)
{
    const struct
    {
        const char* name;
        std::vector<int> banks;
        int count;
    } cases[] = {
        {"none", {}, 0}, {"A", {0}, 1}, {"A and H", {0, 7}, 2}, {"all", {0, 1, 2, 3, 4, 5, 6, 7}, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ReceiveBankSelectionState receive;
        WriteBankSelectionState write;
        for (const int bank : c.banks)
        {
            receive.setSelected(bank, true);
            write.setSelected(bank, true);
        }
        EXPECT_EQ(receive.getNumSelected(), c.count);
        EXPECT_EQ(receive.isSelected(), c.count >= 1);
        // One bank counts as selected but not as multiple; with A and H (0 and 7) both answers are
        // true.
        EXPECT_EQ(receive.isMultipleSelected(), c.count >= 2);
        EXPECT_EQ(write.getNumSelected(), c.count);
        EXPECT_EQ(write.isSelected(), c.count >= 1);
    }
}

TEST(BankSelectionState, ANewStateIsEmptyAndAssignCopiesEveryField)
{
    ReceiveBankSelectionState fresh;
    WriteBankSelectionState freshWrite;
    // The receiving state's bank count is used for the writing state too, so both need at least
    // that many banks.
    for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
    {
        EXPECT_TRUE(fresh.getBankName(bank).isEmpty());
        EXPECT_TRUE(freshWrite.getBankName(bank).isEmpty());
        EXPECT_EQ(freshWrite.getBankFile(bank), juce::File());
    }
    EXPECT_EQ(fresh.getTargetFile(), juce::File());
    EXPECT_EQ(fresh.getTargetFolder(), juce::File());
    EXPECT_TRUE(fresh.getFileNamePrefix().isEmpty());

    ReceiveBankSelectionState source;
    source.setSelected(2, true);
    source.setSelected(5, true);
    source.setBankName(5, "DRUMS");
    source.setTargetFile(juce::File("/tmp/one.vxgbx_bank"));
    source.setTargetFolder(juce::File("/tmp/banks"));
    source.setFileNamePrefix("Kit");

    ReceiveBankSelectionState target;
    // Bank 0 is selected and named here but not in the source, so a copy that only added to the
    // target would leave it behind and fail.
    target.setSelected(0, true);
    target.setBankName(0, "OLD");
    target.assign(source);
    const ReceiveBankSelectionState copied(source);
    ReceiveBankSelectionState assigned;
    assigned = source;
    const std::vector<const ReceiveBankSelectionState*> states{&target, &copied, &assigned};
    for (const auto* state : states)
    {
        for (int bank = 0; bank < ReceiveBankSelectionState::kNumBanks; ++bank)
        {
            EXPECT_EQ(state->isSelected(bank), source.isSelected(bank)) << bank;
            EXPECT_EQ(state->getBankName(bank), source.getBankName(bank)) << bank;
        }
        EXPECT_EQ(state->getTargetFile(), source.getTargetFile());
        EXPECT_EQ(state->getTargetFolder(), source.getTargetFolder());
        // Compared with the literal, so the prefix must really have arrived.
        EXPECT_EQ(state->getFileNamePrefix(), "Kit");
    }
}
