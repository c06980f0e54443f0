# What a Linux desktop installs: the program, its launcher entry, its icons and its AppStream
# metainfo, all named after the application identifier, and the Debian package made of them.
include(GNUInstallDirs)
set(app_id net.brenvolt.support)

install(TARGETS brenvolt-support RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/config/${app_id}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

# The release date is the build's, or SOURCE_DATE_EPOCH's where that is set.
string(TIMESTAMP BV_RELEASE_DATE "%Y-%m-%d" UTC)
configure_file(${PROJECT_SOURCE_DIR}/config/${app_id}.metainfo.xml.in
               ${PROJECT_BINARY_DIR}/${app_id}.metainfo.xml @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${app_id}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(hicolor ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
foreach(size 32x32 128x128)
  install(FILES ${PROJECT_SOURCE_DIR}/icons/${size}.png DESTINATION ${hicolor}/${size}/apps
          RENAME ${app_id}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/icons/icon.svg DESTINATION ${hicolor}/scalable/apps
        RENAME ${app_id}.svg)

# Installing and packaging take the program as the build made it, so packaging a release
# tree never builds its tests and benchmarks.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME brenvolt-support)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Brenvolt)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dovareze Redevor — friend-facing support launcher")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Brenvolt <podpora@brenvolt.net>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
include(CPack)
