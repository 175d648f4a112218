# `cmake --install <build> [--prefix <p>]` installs the editor as a desktop
# application: the program, its resources where it looks for them
# (<bin>/../share/vexagrainbox), the launcher, the icon at the sizes of the
# hicolor theme, the file types of its own files, and the instrument's udev
# rule. Nothing here needs root or runs the desktop's cache updates: README's
# "Install" says what to run afterwards.
include(GNUInstallDirs)

set(VXGBX_APP_ID vexagrainbox-editor)

file(RELATIVE_PATH vxgbx_resources_from_bin "${CMAKE_INSTALL_FULL_BINDIR}"
  "${CMAKE_INSTALL_FULL_DATADIR}/vexagrainbox")
if(NOT vxgbx_resources_from_bin STREQUAL "../share/vexagrainbox")
  message(FATAL_ERROR "The editor finds its resources at <bin>/../share/vexagrainbox: "
    "CMAKE_INSTALL_BINDIR (${CMAKE_INSTALL_BINDIR}) and CMAKE_INSTALL_DATADIR "
    "(${CMAKE_INSTALL_DATADIR}) must keep that layout")
endif()

# The icon, drawn by the image generator's icon tool at every size.
set(VXGBX_ICONS_DIR "${CMAKE_BINARY_DIR}/icons/hicolor")
add_custom_command(OUTPUT "${CMAKE_BINARY_DIR}/icons.stamp"
  COMMAND vxgbx-icons "${VXGBX_ICONS_DIR}" ${VXGBX_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch "${CMAKE_BINARY_DIR}/icons.stamp"
  DEPENDS vxgbx-icons
  COMMENT "Drawing the icon")
add_custom_target(vxgbx_icons ALL DEPENDS "${CMAKE_BINARY_DIR}/icons.stamp")

set(vxgbx_desktop_dir "${PROJECT_SOURCE_DIR}/platform/linux/desktop")
install(TARGETS vexagrainbox-editor RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(DIRECTORY "${VXGBX_RESOURCES_DIR}/" DESTINATION "${CMAKE_INSTALL_DATADIR}/vexagrainbox"
  PATTERN README.md EXCLUDE)
install(FILES "${vxgbx_desktop_dir}/${VXGBX_APP_ID}.desktop"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${vxgbx_desktop_dir}/${VXGBX_APP_ID}.xml"
  DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")
install(DIRECTORY "${VXGBX_ICONS_DIR}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons")
# udev reads rules from /usr/lib and /lib, not from the data folders.
install(FILES "${PROJECT_SOURCE_DIR}/platform/linux/udev/70-vexagrainbox.rules"
  DESTINATION lib/udev/rules.d)
