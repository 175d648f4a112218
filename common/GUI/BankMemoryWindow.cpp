/*
 * Hands fixed arguments to ToolWindow, which supplies all the behaviour.
 */
#include "common/GUI/BankMemoryWindow.h"

#include "common/Core/MessageIds.h"

BankMemoryWindow::BankMemoryWindow()
    : ToolWindow("BankMemory_DialogTitle", 560, 400, MessageBankMemoryWindowClosed)
{
}
