#pragma once

/** The ids of the application messages: the first integer of every message
    that MessageEngine broadcasts or that a component posts to itself. */
enum MessageId : int
{
    MessageDataChanged = 1,
    MessageOpenDocument = 2,
    MessageDebugWindowClosed = 3,
    MessagePreferencesChanged = 4,
    MessageAllBanksReceived = 5,
    MessageSelectedBankReceived = 6,
    MessageSelectedBankWritten = 7,
    MessageFileSaved = 8,
    MessageAboutClosed = 9,
    MessagePreferencesWindowClosed = 10,
    MessageUsbSessionDialogClosed = 11,
    MessageBankMemoryWindowClosed = 12,
    MessageUsbSessionDialogButton = 13,
    MessageUsbSessionDialogUpdate = 14,
    MessageSetBrowserRootFolder = 15,
    MessageUpdateFileTree = 16,
    MessageToggleWaveformEditor = 17,
    MessageTransmitNoticeChanged = 18,
    MessageKeyboardNoteOn = 19,
    MessageMainWindowResized = 20,
    MessageSamplePlayerStarted = 21,
    MessageSamplePlayerStopped = 22,
    MessagePreviewPlayerStarted = 23,
    MessagePreviewPlayerStopped = 24,
    MessageLoadSampleFile = 25,
    MessageFilesDropped = 26,
    MessageItemDropped = 27,
    MessageDeviceChanged = 28,
    MessageUsbSessionEvent = 29,

    /** Posted by the About component to itself when it is created, to take the keyboard focus. */
    MessageAboutFocus = 4808
};
