# The Windows installer (target msi): zu10-zez-<version>.msi in the build
# folder, built by wixl (Debian's msitools) from packaging/zu10-zez.wxs.in.
# The programs it ships are gathered, stripped, with the copyright text into
# msi/ in the build folder, beside the .wxs made from the template, because
# wixl takes the files' paths relative to the .wxs. The window goes in when
# this build makes it.
find_program(ZU10_WIXL wixl)
if(NOT ZU10_WIXL)
  message(STATUS "wixl not found: no target msi (tools/install-deps-windows.sh installs it)")
  return()
endif()

set(_zu10_msi_dir ${PROJECT_BINARY_DIR}/msi)
set(_zu10_msi ${PROJECT_BINARY_DIR}/zu10-zez-${PROJECT_VERSION}.msi)
set(_zu10_msi_programs zu10)
set(ZU10_MSI_WINDOW_DEFINE "")
if(TARGET zu10-zez)
  list(APPEND _zu10_msi_programs zu10-zez)
  set(ZU10_MSI_WINDOW_DEFINE "<?define Window = \"zu10-zez.exe\"?>")
endif()
configure_file(${PROJECT_SOURCE_DIR}/packaging/zu10-zez.wxs.in ${_zu10_msi_dir}/zu10-zez.wxs @ONLY)

set(_zu10_msi_gather)
set(_zu10_msi_depends ${_zu10_msi_dir}/zu10-zez.wxs ${PROJECT_SOURCE_DIR}/packaging/copyright)
foreach(_zu10_program ${_zu10_msi_programs})
  list(APPEND _zu10_msi_gather COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${_zu10_program}>
       ${_zu10_msi_dir}/${_zu10_program}.exe)
  if(CMAKE_STRIP)
    list(APPEND _zu10_msi_gather COMMAND ${CMAKE_STRIP} ${_zu10_msi_dir}/${_zu10_program}.exe)
  endif()
  list(APPEND _zu10_msi_depends ${_zu10_program})
endforeach()

add_custom_command(
  OUTPUT ${_zu10_msi}
  ${_zu10_msi_gather}
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/copyright
          ${_zu10_msi_dir}/copyright.txt
  COMMAND ${ZU10_WIXL} -a x64 -o ${_zu10_msi} zu10-zez.wxs
  WORKING_DIRECTORY ${_zu10_msi_dir}
  DEPENDS ${_zu10_msi_depends}
  COMMENT "Building zu10-zez-${PROJECT_VERSION}.msi"
  VERBATIM)
add_custom_target(msi DEPENDS ${_zu10_msi})
