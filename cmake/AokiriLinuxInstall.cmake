# cmake --install for the native saver, where the X screen-saver daemons
# look for a display program and its descriptions:
#   <prefix>/bin/aokiri                            the program (on PATH)
#   <prefix>/libexec/xscreensaver/aokiri           where Debian's xscreensaver runs its displays from
#   <prefix>/share/xscreensaver/config/aokiri.xml  the options xscreensaver-settings shows
#   <prefix>/share/applications/screensavers/aokiri.desktop
#                                                  for savers that read desktop entries
#   <prefix>/lib/systemd/user/aokiri-idle.service  the idle mode, for the user to enable
#   <prefix>/share/aokiri/aokiri-idle.desktop      the same as an autostart entry, for the user to copy
#   <prefix>/share/applications/aokiri.desktop     the saver's window's name, as desktops match it
# Included from host/CMakeLists.txt, after the aokiri target.
include(GNUInstallDirs)

install(TARGETS aokiri RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# A relative link, so that the installed tree can move and holds one copy.
set(aokiri_hack_dir ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
file(RELATIVE_PATH aokiri_hack_link /prefix/${aokiri_hack_dir} /prefix/${CMAKE_INSTALL_BINDIR}/aokiri)
install(CODE "
  set(hack_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${aokiri_hack_dir}\")
  file(MAKE_DIRECTORY \"\${hack_dir}\")
  message(STATUS \"Installing: \${hack_dir}/aokiri -> ${aokiri_hack_link}\")
  file(CREATE_LINK \"${aokiri_hack_link}\" \"\${hack_dir}/aokiri\" SYMBOLIC)
")

install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/aokiri.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/aokiri.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications/screensavers)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/aokiri-idle.service
        DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/user)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/aokiri-idle.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/aokiri)
install(FILES ${PROJECT_SOURCE_DIR}/resources/linux/applications/aokiri.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
