# What `cmake --install` puts where (the layout is set in the top
# CMakeLists.txt), and the Debian package CPack makes of it.

# The importer is installed once, on the diskette, where the installer reads
# it (a link there may not lead out of the diskette's folder); the diskette's
# other names for it, the host folder's copies and lib/tarvok/tarvok are links.
install(TARGETS plt2dxf cadhost DESTINATION ${CMAKE_INSTALL_BINDIR})
install(PROGRAMS ${PROGRAM_DIR}/install DESTINATION ${TARVOK_INSTALL_LIBDIR})
install(DIRECTORY ${CMAKE_BINARY_DIR}/hostdir/ DESTINATION ${TARVOK_INSTALL_LIBDIR}/hostdir
        USE_SOURCE_PERMISSIONS PATTERN install.log EXCLUDE PATTERN *.ex? EXCLUDE)
install(DIRECTORY ${CMAKE_BINARY_DIR}/diskette/ DESTINATION ${TARVOK_INSTALL_LIBDIR}/diskette
        USE_SOURCE_PERMISSIONS PATTERN *.ex? EXCLUDE)
get_directory_property(DISKETTE_PROGRAMS DIRECTORY ${PROJECT_SOURCE_DIR}/tools DEFINITION DISKETTE_PROGRAMS)
list(GET DISKETTE_PROGRAMS 0 importer_name)
install(PROGRAMS $<TARGET_FILE:tarvok> DESTINATION ${TARVOK_INSTALL_LIBDIR}/diskette RENAME ${importer_name})
set(importer_links tarvok diskette/${importer_name})
foreach(name ${DISKETTE_PROGRAMS})
  if(NOT name STREQUAL importer_name)
    list(APPEND importer_links diskette/${name} ${importer_name})
  endif()
  list(APPEND importer_links hostdir/tarvok/${name} ../../diskette/${importer_name})
endforeach()
install(CODE "
  set(links ${importer_links})
  while(links)
    list(POP_FRONT links link target)
    file(CREATE_LINK \${target} \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARVOK_INSTALL_LIBDIR}/\${link} SYMBOLIC)
  endwhile()
  # the installer and the importer are files to CMake, not targets: stripped
  # here when the targets are (cmake --install --strip, the package)
  if(CMAKE_INSTALL_DO_STRIP)
    set(libdir \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TARVOK_INSTALL_LIBDIR})
    execute_process(COMMAND ${CMAKE_STRIP} \${libdir}/install \${libdir}/diskette/${importer_name}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${PROJECT_SOURCE_DIR}/examples/example.plt DESTINATION ${TARVOK_INSTALL_DATADIR})

# Each package's licence and Debian changelog (a native package's, compressed
# as Debian keeps it), in its own doc folder.
set(TARVOK_MAINTAINER "tarvok authors <tarvok@example.org>" CACHE STRING
    "The package's Maintainer: a name and an address")
set(package_docs tarvok tarvok)
if(TARGET tarvok_librecad)
  list(APPEND package_docs librecad tarvok-librecad)
endif()
set(changelogs)
while(package_docs)
  list(POP_FRONT package_docs component DEB_PACKAGE)
  set(dir ${CMAKE_BINARY_DIR}/package/${DEB_PACKAGE})
  configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${dir}/changelog @ONLY)
  add_custom_command(OUTPUT ${dir}/changelog.gz
                     COMMAND gzip -9nkf changelog
                     DEPENDS ${dir}/changelog
                     WORKING_DIRECTORY ${dir})
  list(APPEND changelogs ${dir}/changelog.gz)
  install(FILES ${dir}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${DEB_PACKAGE} COMPONENT ${component})
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${DEB_PACKAGE}
          RENAME copyright COMPONENT ${component})
endwhile()
add_custom_target(package_changelogs ALL DEPENDS ${changelogs})

# Two packages: tarvok, and the LibreCAD plugin as tarvok-librecad, so that
# what tarvok holds and needs does not depend on whether the plugin was built.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL tarvok)
set(CPACK_PACKAGE_NAME tarvok)
set(CPACK_PACKAGE_VENDOR "the tarvok authors")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TARVOK_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Run-time dependencies from the programs' own links, cairo, which the host
# loads only when it draws a preview, and libedit, loaded for a terminal.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_TARVOK_PACKAGE_NAME tarvok)
set(CPACK_DEBIAN_TARVOK_PACKAGE_DEPENDS "libcairo2, libedit2")
set(CPACK_COMPONENT_TARVOK_DESCRIPTION "HPGL / HP-GL/2 plots into CAD drawings (DXF)
plt2dxf imports pen-plotter files into DXF drawings and previews through
cadhost, a stand-in CAD host that runs the tarvok importer as an ADS
application; the importer's installer and installation diskette come along.")
if(TARGET tarvok_librecad)
  list(APPEND CPACK_COMPONENTS_ALL librecad)
  set(CPACK_DEBIAN_LIBRECAD_PACKAGE_NAME tarvok-librecad)
  set(CPACK_DEBIAN_LIBRECAD_PACKAGE_SECTION graphics)
  # the importer it runs, and the one LibreCAD release whose plugin interface it was built for
  set(CPACK_DEBIAN_LIBRECAD_PACKAGE_DEPENDS "tarvok (= ${PROJECT_VERSION}), ${LIBRECAD_PACKAGE_DEPENDS}")
  set(CPACK_COMPONENT_LIBRECAD_DESCRIPTION "HPGL / HP-GL/2 plots imported in LibreCAD
A LibreCAD plugin: \"Import HPGL plot...\" in LibreCAD's Plugins menu runs
the tarvok importer inside LibreCAD and copies its drawing into the open
one, layers and colours included.")
endif()
# A sanitizer's or fuzzer's programs need that build's run-time: not for a package.
if(SANITIZE OR FUZZ)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/refuse-package.cmake)
endif()
include(CPack)
