list(APPEND vx_core_sources
  Actions/ActionBase.cpp
  Actions/ActionEnvironment.cpp
  Actions/ClearSampleAction.cpp
  Actions/DragSampleAction.cpp
  Actions/EditBankParameterAction.cpp
  Actions/EditEffectParameterAction.cpp
  Actions/EditGlobalParameterAction.cpp
  Actions/EditSampleAction.cpp
  Actions/EditSampleNameAction.cpp
  Actions/EditSampleParameterAction.cpp
  Actions/FsConvertAction.cpp
  Actions/SetNewEffectAction.cpp
  Actions/SetNewSampleAction.cpp
  Actions/SetNewSequenceAction.cpp
  Actions/UndoableBankEdits.cpp)
