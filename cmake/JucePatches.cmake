# Small changes to Debian's JUCE sources, made at configure time so that the
# installed modules stay as they are. A patched module is compiled from a
# unity file of our own in the build folder: it includes the module's files
# from their installed place, except the patched ones, which it takes from
# the build folder. Each change names the exact text it replaces; when a JUCE
# update changes that text, configuring stops and says which change to redo.
#
# The changes let an idle editor cost nothing:
# - the timer thread sleeps until its first timer is due, up to a second,
#   instead of waking at least ten times a second to keep JUCE's approximate
#   millisecond counter fresh: what reads that counter for short intervals
#   (caret, menus, button repeat) runs timers of its own while it matters;
# - the window's repaint timer (which JUCE runs at the display's refresh rate
#   for as long as the window exists) stops once nothing is left to paint
#   and restarts with the next repaint or vertical-blank listener;
# - the on-screen keyboard redraws a key as soon as its note goes on or off,
#   in the same repaint as whatever else that change shows, instead of at
#   the next tick of its 20 Hz poll of the key state; the poll stops once the
#   keys are drawn as they are (the editor changes the key state on the
#   message thread only).

set(VXGBX_JUCE_PATCHED_DIR "${CMAKE_BINARY_DIR}/juce_patched")

# Writes the file only when its text changes, so that an unchanged configure
# rebuilds nothing.
function(vxgbx_write_if_changed path text)
  if(EXISTS "${path}")
    file(READ "${path}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${path}" "${text}")
endfunction()

# vxgbx_juce_patch(<text var> <module-relative file> <old> <new>): replaces
# the one place where old stands in the text.
function(vxgbx_juce_patch var file old new)
  string(FIND "${${var}}" "${old}" first)
  string(FIND "${${var}}" "${old}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "cmake/JucePatches.cmake: the text to change in JUCE's ${file} was not found "
                        "exactly once; this JUCE version needs the change redone")
  endif()
  string(REPLACE "${old}" "${new}" result "${${var}}")
  set(${var} "${result}" PARENT_SCOPE)
endfunction()

# vxgbx_juce_patched_unity(<module> <out var> <patched files...>): writes the
# module's unity file with its patched files taken from the build folder.
function(vxgbx_juce_patched_unity module out)
  set(source_dir "${VXGBX_JUCE_MODULES_DIR}/${module}")
  set(patched_dir "${VXGBX_JUCE_PATCHED_DIR}/${module}")
  file(READ "${source_dir}/${module}.cpp" unity)
  string(REGEX REPLACE "#include \"([^\"]+)\"" "#include \"${source_dir}/\\1\"" unity "${unity}")
  foreach(file IN LISTS ARGN)
    vxgbx_juce_patch(unity "${module}.cpp" "#include \"${source_dir}/${file}\"" "#include \"${patched_dir}/${file}\"")
  endforeach()
  vxgbx_write_if_changed("${patched_dir}/${module}.cpp" "${unity}")
  set(${out} "${patched_dir}/${module}.cpp" PARENT_SCOPE)
endfunction()

# juce_events: the timer thread's longest sleep.
set(file "timers/juce_Timer.cpp")
file(READ "${VXGBX_JUCE_MODULES_DIR}/juce_events/${file}" text)
vxgbx_juce_patch(text ${file} "wait (jlimit (1, 100, timeUntilFirstTimer));"
  "wait (jlimit (1, 1000, timeUntilFirstTimer));")
vxgbx_write_if_changed("${VXGBX_JUCE_PATCHED_DIR}/juce_events/${file}" "${text}")
vxgbx_juce_patched_unity(juce_events VXGBX_JUCE_EVENTS_UNITY timers/juce_Timer.cpp)

# juce_gui_basics: the window's repaint timer.
set(file "native/juce_linux_Windowing.cpp")
file(READ "${VXGBX_JUCE_MODULES_DIR}/juce_gui_basics/${file}" text)
vxgbx_juce_patch(text ${file} [=[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));
    }]=] [=[
        if (repainter != nullptr)
            repainter->repaint (area.getIntersection (bounds.withZeroOrigin()));

        if (! vBlankManager.isTimerRunning())
            updateVBlankTimer();
    }]=])
vxgbx_juce_patch(text ${file} [=[
            else if (Time::getApproximateMillisecondCounter() > lastTimeImageUsed + 3000)
                image = Image();
        }
]=] [=[
            else if (Time::getApproximateMillisecondCounter() > lastTimeImageUsed + 3000)
                image = Image();
        }

        bool isIdle() const
        {
            return regionsNeedingRepaint.isEmpty() && image.isNull()
                && XWindowSystem::getInstance()->getNumPaintsPendingForWindow (peer.windowH) == 0;
        }
]=])
vxgbx_juce_patch(text ${file} [=[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();
    }]=] [=[
        if (repainter != nullptr)
            repainter->dispatchDeferredRepaints();

        if (vBlankListeners.isEmpty() && (repainter == nullptr || repainter->isIdle()))
            vBlankManager.stopTimer();
    }]=])

# Every window the window system makes is handed, before it is shown, to a
# hook that the application may set (empty by default): the framework names
# a window's class after the application's name and gives it no icon, and
# the editor names all of its windows alike. Declared where it is set.
vxgbx_juce_patch(text ${file} [=[
static int numAlwaysOnTopPeers = 0;
]=] [=[
static int numAlwaysOnTopPeers = 0;

std::function<void (ComponentPeer&)>& nativeWindowCreated()
{
    static std::function<void (ComponentPeer&)> hook;
    return hook;
}
]=])
vxgbx_juce_patch(text ${file} [=[
        setTitle (component.getName());
]=] [=[
        setTitle (component.getName());

        if (auto& created = nativeWindowCreated())
            created (*this);
]=])

# Two more hooks, empty by default, let the application give a window its
# content from the moment it shows: one is called each time a window is about
# to be shown, before the window system is asked to show it; the other after
# each paint of a window has been sent to the display.
vxgbx_juce_patch(text ${file} [=[
std::function<void (ComponentPeer&)>& nativeWindowCreated()
{
    static std::function<void (ComponentPeer&)> hook;
    return hook;
}
]=] [=[
std::function<void (ComponentPeer&)>& nativeWindowCreated()
{
    static std::function<void (ComponentPeer&)> hook;
    return hook;
}

std::function<void (ComponentPeer&)>& nativeWindowToBeShown()
{
    static std::function<void (ComponentPeer&)> hook;
    return hook;
}

std::function<void (ComponentPeer&)>& nativeWindowPainted()
{
    static std::function<void (ComponentPeer&)> hook;
    return hook;
}
]=])
vxgbx_juce_patch(text ${file} [=[
    void setVisible (bool shouldBeVisible) override
    {
        XWindowSystem::getInstance()->setVisible (windowH, shouldBeVisible);
]=] [=[
    void setVisible (bool shouldBeVisible) override
    {
        if (shouldBeVisible)
            if (auto& toBeShown = nativeWindowToBeShown())
                toBeShown (*this);

        XWindowSystem::getInstance()->setVisible (windowH, shouldBeVisible);
]=])
vxgbx_juce_patch(text ${file} [=[
                for (auto& i : originalRepaintRegion)
                   XWindowSystem::getInstance()->blitToWindow (peer.windowH, image, i, totalArea);
]=] [=[
                for (auto& i : originalRepaintRegion)
                   XWindowSystem::getInstance()->blitToWindow (peer.windowH, image, i, totalArea);

                if (auto& painted = nativeWindowPainted())
                    painted (peer);
]=])

# juce_gui_basics: a window sends its bounds again with its first paint image
# only. JUCE does so to undo the bounds that making the image leaves right
# after the window is created, but it did so with every image it made after
# releasing the last one (3 s after a paint). Under a window manager the
# request comes back as a ConfigureNotify, which JUCE takes for a drag of the
# native title bar: it closed the menu that the click which had woken the
# window had just opened.
vxgbx_juce_patch(text ${file} [=[
                    if (wasImageNull)
                    {
]=] [=[
                    if (wasImageNull && ! firstImageMade)
                    {
                        firstImageMade = true;
]=])
vxgbx_juce_patch(text ${file} [=[
        uint32 lastTimeImageUsed = 0;
]=] [=[
        uint32 lastTimeImageUsed = 0;
        bool firstImageMade = false;
]=])

# juce_gui_basics: a window asks the window manager for a place only when it
# asks to change its place. JUCE sent the whole of a window's bounds with
# every change of its size, and again with its first paint image; under a
# window manager that makes its frame at the screen's corner and moves it to
# the window's place only after it has taken the window in, a place read in
# between (a loaded machine) was the corner, and the window's first paint or
# next resize asked to go there. A change of size alone now sends the size
# alone. JUCE still reads the window's place from the server with every
# configure event, real or sent by the manager, so that the window knows its
# place after any move or resize the manager makes, a maximise among them.
vxgbx_juce_patch(text ${file} [=[
    void forceSetBounds (const Rectangle<int>& correctedNewBounds, bool isNowFullScreen)
    {
        bounds = correctedNewBounds;
]=] [=[
    void forceSetBounds (const Rectangle<int>& correctedNewBounds, bool isNowFullScreen)
    {
        placeAsked = correctedNewBounds.getPosition() != bounds.getPosition() || isNowFullScreen != fullScreen;
        bounds = correctedNewBounds;
]=])
vxgbx_juce_patch(text ${file} [=[
    void updateBorderSize()
    {
]=] [=[
    /** Whether the bounds being set change the window's place (or its full
        screen state), rather than its size alone. */
    bool isPlaceAsked() const noexcept    { return placeAsked; }

    void updateBorderSize()
    {
]=])
vxgbx_juce_patch(text ${file} [=[
    bool fullScreen = false, isAlwaysOnTop = false;
]=] [=[
    bool fullScreen = false, isAlwaysOnTop = false, placeAsked = true;
]=])
vxgbx_write_if_changed("${VXGBX_JUCE_PATCHED_DIR}/juce_gui_basics/${file}" "${text}")

set(file "windows/juce_VBlankAttachement.cpp")
file(READ "${VXGBX_JUCE_MODULES_DIR}/juce_gui_basics/${file}" text)
vxgbx_juce_patch(text ${file} [=[
            peer->addVBlankListener (this);
]=] [=[
            peer->addVBlankListener (this);
            peer->repaint ({});
]=])
vxgbx_write_if_changed("${VXGBX_JUCE_PATCHED_DIR}/juce_gui_basics/${file}" "${text}")

# juce_gui_basics: the size limits a window declares to the window manager.
# The window system multiplies a window's limits by its own scale alone, so
# where the editor sets the desktop's global scale itself (a dense Xft.dpi and
# no scale from the window system) the window manager was told the unscaled
# limits and held the window at that size. The limits stay logical in the
# window; what the window manager is told is them times the whole scale, the
# global scale and the window system's.
set(file "native/x11/juce_linux_XWindowSystem.cpp")
file(READ "${VXGBX_JUCE_MODULES_DIR}/juce_gui_basics/${file}" text)
vxgbx_juce_patch(text ${file} [=[
            const auto factor       = peer.getPlatformScaleFactor();
]=] [=[
            const auto factor       = peer.getPlatformScaleFactor() * Desktop::getInstance().getGlobalScaleFactor();
]=])

# juce_gui_basics: a change of size alone sends the size alone (see the
# peer's change above), so that no place read at the wrong moment is ever
# written back.
vxgbx_juce_patch(text ${file} [=[
        X11Symbols::getInstance()->xMoveResizeWindow (display, windowH,
                                                      newBounds.getX() - nativeWindowBorder.getLeft(),
                                                      newBounds.getY() - nativeWindowBorder.getTop(),
                                                      (unsigned int) newBounds.getWidth(),
                                                      (unsigned int) newBounds.getHeight());
]=] [=[
        const auto* linuxPeer = dynamic_cast<const LinuxComponentPeer*> (peer);

        if (linuxPeer != nullptr && ! linuxPeer->isPlaceAsked())
            X11Symbols::getInstance()->xResizeWindow (display, windowH,
                                                      (unsigned int) newBounds.getWidth(),
                                                      (unsigned int) newBounds.getHeight());
        else
            X11Symbols::getInstance()->xMoveResizeWindow (display, windowH,
                                                          newBounds.getX() - nativeWindowBorder.getLeft(),
                                                          newBounds.getY() - nativeWindowBorder.getTop(),
                                                          (unsigned int) newBounds.getWidth(),
                                                          (unsigned int) newBounds.getHeight());
]=])
vxgbx_write_if_changed("${VXGBX_JUCE_PATCHED_DIR}/juce_gui_basics/${file}" "${text}")

# The file-name component's browse button opens, in place of the framework's
# chooser, the one a hook that the application may set shows (empty by
# default): the framework's own chooser has its own look, and its name field
# swallows Escape. The hook gets the title, the file to start at, the
# wildcard and the browser flags, and returns the chosen file or none.
set(file "filebrowser/juce_FilenameComponent.cpp")
file(READ "${VXGBX_JUCE_MODULES_DIR}/juce_gui_basics/${file}" text)
vxgbx_juce_patch(text ${file} [=[
void FilenameComponent::showChooser()
{
]=] [=[
std::function<File (const String&, const File&, const String&, int)>& filenameComponentChooser()
{
    static std::function<File (const String&, const File&, const String&, int)> hook;
    return hook;
}

void FilenameComponent::showChooser()
{
    if (auto& choose = filenameComponentChooser())
    {
        const auto flags = isDir ? FileBrowserComponent::openMode | FileBrowserComponent::canSelectDirectories
                                 : FileBrowserComponent::canSelectFiles | (isSaving ? FileBrowserComponent::saveMode
                                                                                    : FileBrowserComponent::openMode);
        const auto chosen = choose (isDir ? TRANS ("Choose a new directory") : TRANS ("Choose a new file"),
                                    getLocationToBrowse(), wildcard, flags);

        if (chosen != File{})
            setCurrentFile (chosen, true);

        return;
    }

]=])
vxgbx_write_if_changed("${VXGBX_JUCE_PATCHED_DIR}/juce_gui_basics/${file}" "${text}")

vxgbx_juce_patched_unity(juce_gui_basics VXGBX_JUCE_GUI_BASICS_UNITY
  native/juce_linux_Windowing.cpp windows/juce_VBlankAttachement.cpp
  native/x11/juce_linux_XWindowSystem.cpp filebrowser/juce_FilenameComponent.cpp)

# juce_audio_utils: the keyboard's key-state poll. A note on or off runs the
# poll's comparison at once, which asks for the repaint of each changed key.
set(file "gui/juce_MidiKeyboardComponent.cpp")
file(READ "${VXGBX_JUCE_MODULES_DIR}/juce_audio_utils/${file}" text)
vxgbx_juce_patch(text ${file} [=[
    if (noPendingUpdates.exchange (true))
        return;
]=] [=[
    if (noPendingUpdates.exchange (true))
    {
        stopTimer();
        return;
    }
]=])
foreach(handler IN ITEMS handleNoteOn handleNoteOff)
  string(REGEX MATCH "void MidiKeyboardComponent::${handler} [^\n]*\n{\n    noPendingUpdates.store \\(false\\);\n" old "${text}")
  if(old STREQUAL "")
    message(FATAL_ERROR "cmake/JucePatches.cmake: ${handler} in JUCE's ${file} changed; redo its change")
  endif()
  vxgbx_juce_patch(text ${file} "${old}" "${old}    MidiKeyboardComponent::timerCallback();\n")
endforeach()
vxgbx_write_if_changed("${VXGBX_JUCE_PATCHED_DIR}/juce_audio_utils/${file}" "${text}")
vxgbx_juce_patched_unity(juce_audio_utils VXGBX_JUCE_AUDIO_UTILS_UNITY gui/juce_MidiKeyboardComponent.cpp)
unset(file)
unset(text)
