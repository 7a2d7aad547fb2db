# The install tree (cmake --install) and the Debian package (cpack -G DEB).
#
#   <prefix>/lib/vexametric/    the install folder (VexaPath): every program,
#                               every shared library of the system, the CAD
#                               module files; binaries find their libraries
#                               beside them (RPATH $ORIGIN)
#   <prefix>/bin/               links to the programs a user starts
#   <prefix>/share/applications desktop entries
#   <prefix>/share/icons/hicolor the programs' icons
#   <prefix>/share/mime/packages the project file type
#   <prefix>/share/vexametric/translations  the language packs
#
# Included at the end of the top-level list file, once every target exists.

set(VEXA_INSTALL_DIR "lib/vexametric")

# Every target of the folder and of the folders below it.
function(vexa_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    vexa_collect_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The shared libraries of the system: all of them but the tests' own.
vexa_collect_targets("${PROJECT_SOURCE_DIR}" all_targets)
set(VEXA_INSTALLED_LIBRARIES)
foreach(target IN LISTS all_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "SHARED_LIBRARY" AND NOT target MATCHES "Test|Probe")
    list(APPEND VEXA_INSTALLED_LIBRARIES ${target})
  endif()
endforeach()

# The programs: those a user starts (with a link in <prefix>/bin), then
# those the others start or that serve the settings and the translations.
set(VEXA_LAUNCHED_PROGRAMS Vx10 VxCad VexaLang PlugInst vxbundle vxorient VexaDetect)
set(VEXA_HELPER_PROGRAMS kloader VexaCrust VexaSimplify VexaCrustOrient vexareg vexats)
set(VEXA_INSTALLED_PROGRAMS)
foreach(program IN LISTS VEXA_LAUNCHED_PROGRAMS VEXA_HELPER_PROGRAMS)
  if(TARGET ${program})
    list(APPEND VEXA_INSTALLED_PROGRAMS ${program})
  endif()
endforeach()

install(TARGETS ${VEXA_INSTALLED_PROGRAMS} ${VEXA_INSTALLED_LIBRARIES}
        RUNTIME DESTINATION "${VEXA_INSTALL_DIR}"
        LIBRARY DESTINATION "${VEXA_INSTALL_DIR}" NAMELINK_SKIP)

# The links in bin/ (relative, so the tree can move), made in the build
# folder and installed as links.
set(link_dir "${CMAKE_BINARY_DIR}/install-links")
file(MAKE_DIRECTORY "${link_dir}")
foreach(program IN LISTS VEXA_LAUNCHED_PROGRAMS)
  if(TARGET ${program})
    file(CREATE_LINK "../${VEXA_INSTALL_DIR}/${program}" "${link_dir}/${program}" SYMBOLIC)
    install(FILES "${link_dir}/${program}" DESTINATION bin)
  endif()
endforeach()

# Desktop entries and icons. PlugInst starts in the install folder, whose
# plug-in files it lists: its entry gets the folder of the prefix installed
# into (cpack installs under its own prefix).
install(FILES "${PROJECT_SOURCE_DIR}/app/install/vx10.desktop" "${PROJECT_SOURCE_DIR}/packaging/vxcad.desktop"
              "${PROJECT_SOURCE_DIR}/packaging/vexalang.desktop" DESTINATION share/applications)
install(CODE "
  file(READ \"${PROJECT_SOURCE_DIR}/packaging/pluginst.desktop.in\" entry)
  string(REPLACE \"@VEXA_INSTALL_FOLDER@\" \"\${CMAKE_INSTALL_PREFIX}/${VEXA_INSTALL_DIR}\" entry \"\${entry}\")
  set(to \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/share/applications\")
  file(MAKE_DIRECTORY \"\${to}\")
  file(WRITE \"\${to}/pluginst.desktop\" \"\${entry}\")
  message(STATUS \"Installing: \${to}/pluginst.desktop\")
")
foreach(icon vexametric vxcad vexalang pluginst)
  install(FILES "${PROJECT_SOURCE_DIR}/packaging/icons/${icon}.svg" DESTINATION share/icons/hicolor/scalable/apps)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/app/install/vexametric-project.xml" DESTINATION share/mime/packages)
install(DIRECTORY DESTINATION share/vexametric/translations)

# The Debian package: the install tree under /usr, depending on the
# run-time packages of what scripts/setup installs for building.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vexametric")
set(CPACK_PACKAGE_VENDOR "Norbel AG Kalderoptik")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VEXAMETRIC 10 close-range photogrammetry")
string(CONCAT CPACK_PACKAGE_DESCRIPTION "Orients photos of an object or a scene, measures them and computes 3D points, "
       "rectified images, orthophotos, point clouds and meshes; with the CAD program VxCad and its plug-ins.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VEXAMETRIC 10 developers <vexametric@localhost>")
include("${PROJECT_SOURCE_DIR}/packaging/runtime-packages.cmake")
list(JOIN VEXA_RUNTIME_PACKAGES ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
include(CPack)

# The install tree without the build folder: installed into a temporary
# folder and its programs run from there.
if(VEXA_BUILD_TESTS)
  add_test(NAME InstallTree COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/check-install" "${CMAKE_BINARY_DIR}"
                                    "${CMAKE_BINARY_DIR}/test-scratch/InstallTree")
endif()
