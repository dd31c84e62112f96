# SPDX-License-Identifier: GPL-3.0-or-later
# The installed program and its Debian package (scripts/package):
#   /usr/bin                      wzx-revizi, wzx-revizi-cli
#   /usr/share/wzx-revizi         the delivered database, report templates, format reference (read-only;
#                                 each user's database lives in the user's data folder, see ProgramPaths)
#   /usr/share/...                desktop entry, AppStream metainfo, icons, MIME type, manual pages,
#                                 bash completion, licence notices
# Manual pages and completion are generated from the built programs' --help texts, so they cannot
# drift from them.
include(GNUInstallDirs)
set(WZX_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)
set(WZX_SHARE ${CMAKE_INSTALL_DATADIR}/wzx-revizi)

install(TARGETS wzx-revizi wzx-revizi-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A test or development build (WZX_SHARED_LIBS) packages its shared core and window code privately, so
# that the package test can install and start it; a release links them statically.
if(WZX_SHARED_LIBS)
  set(WZX_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/wzx-revizi)
  install(TARGETS wzx_core wzx_gui LIBRARY DESTINATION ${WZX_PRIVATE_LIBDIR} NAMELINK_SKIP)
  set_target_properties(wzx-revizi wzx-revizi-cli PROPERTIES INSTALL_RPATH "$ORIGIN/../${WZX_PRIVATE_LIBDIR}")
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR})
endif()
install(FILES ${WZX_DELIVERED_DB} DESTINATION ${WZX_SHARE}/Database)
install(FILES ${WZX_TEMPLATE_OUTPUTS} ${WZX_FORMAT_REFERENCE} DESTINATION ${WZX_SHARE})

install(FILES ${WZX_PACKAGING}/${WZX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${WZX_PACKAGING}/${WZX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${WZX_PACKAGING}/wzx-revizi-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME wzx-revizi.xml)
# The watched inbox as a user service (systemctl --user enable --now wzx-revizi-watch).
install(FILES ${WZX_PACKAGING}/wzx-revizi-watch.service DESTINATION lib/systemd/user)
install(FILES ${WZX_PACKAGING}/icons/wzx-revizi.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
  install(FILES ${WZX_PACKAGING}/icons/wzx-revizi-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME wzx-revizi.png)
endforeach()

# Manual pages and the bash completion, from the programs' help texts.
set(WZX_GENERATED ${CMAKE_BINARY_DIR}/packaging)
set(WZX_RUN_ENV ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
    LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp)
set(WZX_MAN_OUTPUTS)
foreach(program wzx-revizi wzx-revizi-cli)
  set(outputs ${WZX_GENERATED}/de/${program}.1.gz ${WZX_GENERATED}/${program}.1.gz ${WZX_GENERATED}/${program}.bash)
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${WZX_RUN_ENV} ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:${program}> -DNAME=${program} -DVERSION=${PROJECT_VERSION}
      -DTEMPLATE=${WZX_PACKAGING}/man/${program}.1.in
      -DTEMPLATE_EN=${WZX_PACKAGING}/man/en/${program}.1.in
      -DCOMPLETION_TEMPLATE=${WZX_PACKAGING}/completion.bash.in
      -DOUTPUT_DIR=${WZX_GENERATED}
      -P ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    DEPENDS ${program} ${WZX_PACKAGING}/man/${program}.1.in ${WZX_PACKAGING}/man/en/${program}.1.in
            ${WZX_PACKAGING}/completion.bash.in ${CMAKE_SOURCE_DIR}/cmake/ManPage.cmake
    COMMENT "Writing the manual pages and completion of ${program}"
    VERBATIM)
  list(APPEND WZX_MAN_OUTPUTS ${outputs})
  # German pages where man finds them for a German locale; the short English page for all others.
  install(FILES ${WZX_GENERATED}/de/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
  install(FILES ${WZX_GENERATED}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${WZX_GENERATED}/${program}.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
          RENAME ${program})
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${WZX_MAN_OUTPUTS})

# Licence and notices; the Debian changelog of this native package.
add_custom_command(
  OUTPUT ${WZX_GENERATED}/changelog.gz
  COMMAND sh -c "gzip -9nc \"$0\" > \"$1\"" ${WZX_PACKAGING}/changelog ${WZX_GENERATED}/changelog.gz
  DEPENDS ${WZX_PACKAGING}/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${WZX_GENERATED}/changelog.gz)
install(FILES ${WZX_PACKAGING}/copyright ${WZX_GENERATED}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wzx-revizi)
# Pictures of the program: AppStream takes screenshots only as web addresses, and the project has no
# web site, so they come with the documentation.
install(FILES ${CMAKE_SOURCE_DIR}/docs/screenshots/main-window.png ${CMAKE_SOURCE_DIR}/docs/screenshots/check-view.png
              ${CMAKE_SOURCE_DIR}/docs/screenshots/evaluation-charts.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/wzx-revizi/screenshots)

# CPack: the .deb, dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME wzx-revizi)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "WZX-Revizi maintainers <maintainers@wzx-revizi.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "check and evaluate WZXDAT round timber measurement files")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "WZX-Revizi imports WZXDAT measurement files (sawmill and industrial wood)
of round timber deliveries into a local SQLite database, checks every value
against the format's rules, and prints protocols, evaluations and reports.

The user interface is German. wzx-revizi-cli offers import, check, SQL and
printing on the command line.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the SQLite driver, the platform and SVG
# plugins, and fonts for the printouts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, qt6-qpa-plugins, libqt6svg6, fonts-liberation | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
