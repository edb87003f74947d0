# Installation rules and the Debian package (CPack, DEB generator): the
# desktop window zu10-zez with its desktop entry and icon, the command line
# tool zu10, the pseudo-terminal unit simulator zu10-sim-pty, and the udev
# rule that gives the local user the unit's USB UART. Each program
# is installed only when this build makes it (the window needs ZU10_BUILD_GUI).
# The window and zu10 are installed by app/CMakeLists.txt.
install(TARGETS zu10-sim-pty RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET zu10)
  # Its manual page, compressed as Debian installs manual pages, and its bash
  # completion where bash-completion looks for it on demand.
  set(ZU10_MAN_PAGE ${PROJECT_SOURCE_DIR}/packaging/zu10.1)
  find_program(GZIP_PROGRAM gzip)
  if(GZIP_PROGRAM)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/zu10.1.gz
                       COMMAND ${CMAKE_COMMAND} -E copy ${ZU10_MAN_PAGE} ${PROJECT_BINARY_DIR}/zu10.1
                       COMMAND ${GZIP_PROGRAM} -9nf ${PROJECT_BINARY_DIR}/zu10.1
                       DEPENDS ${ZU10_MAN_PAGE} VERBATIM)
    add_custom_target(zu10-man ALL DEPENDS ${PROJECT_BINARY_DIR}/zu10.1.gz)
    set(ZU10_MAN_PAGE ${PROJECT_BINARY_DIR}/zu10.1.gz)
  endif()
  install(FILES ${ZU10_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zu10.bash-completion
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME zu10)
endif()
# The udev rule that lets the local user open the unit's chip.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/70-zu10-zez.rules
        DESTINATION lib/udev/rules.d)
if(TARGET zu10-zez)
  # The desktop integration goes with the window.
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zu10-zez.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/zu10-zez.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # The configuration files' type (.LC5 / .VI10), opened by the desktop entry.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/zu10-zez.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
endif()

set(ZU10_PACKAGE_CONTACT "ZU10-Zez maintainers <zu10-zez@lumacor.example>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zu10-zez)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZU10_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Configuration tool for Lumacor-5 and Lumacor-10 paging transmitters")
if(TARGET zu10-zez)
  set(ZU10_PACKAGE_WINDOW "the desktop window zu10-zez, ")
endif()
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Reads, edits, writes and verifies the configuration of Lumacor-5 and Lumacor-10\n\
alarm-input radio-paging transmitters over their USB UART, saves and opens\n\
.LC5 / .VI10 configuration files and writes configuration reports.\n\
Includes ${ZU10_PACKAGE_WINDOW}the command line tool zu10 for scripted\n\
provisioning, and zu10-sim-pty, a simulated unit on a pseudo-terminal.")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window's controls are placed for Arial; Liberation Sans has its metrics.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2")
set(CPACK_STRIP_FILES ON)
include(CPack)
