# The Debian package (cmake --build build --target package): the program and
# its scanner helper in /usr/lib/velmora9, the workspace it ships in
# /usr/share/velmora9, a launcher in /usr/bin, the desktop entry and the icons.
# On start the packaged program lays the shipped workspace out in the user's
# folder (src/app/PackagedWorkspace.h); the marker beside it says where the
# shipped workspace is.
set(VELMORA_PKG_PROGRAM lib/velmora9)
set(VELMORA_PKG_SHIPPED share/velmora9)
set(VELMORA_PKG_STAGE ${CMAKE_BINARY_DIR}/package-files)

install(TARGETS Velmora9 velmora-scan-helper RUNTIME DESTINATION ${VELMORA_PKG_PROGRAM})
file(WRITE ${VELMORA_PKG_STAGE}/velmora9-package "../../${VELMORA_PKG_SHIPPED}\n")
install(FILES ${VELMORA_PKG_STAGE}/velmora9-package DESTINATION ${VELMORA_PKG_PROGRAM})
file(CREATE_LINK ../${VELMORA_PKG_PROGRAM}/Velmora9 ${VELMORA_PKG_STAGE}/velmora9 SYMBOLIC)
install(FILES ${VELMORA_PKG_STAGE}/velmora9 DESTINATION bin)

# The workspace: sample photos, language files and help pages from the sources, the
# hairstyle library as the generator drew it, empty Gallery and Temp.
install(DIRECTORY workspace/Photos DESTINATION ${VELMORA_PKG_SHIPPED})
install(FILES workspace/English.ini workspace/Portugues.ini DESTINATION ${VELMORA_PKG_SHIPPED})
install(DIRECTORY workspace/Help DESTINATION ${VELMORA_PKG_SHIPPED})
foreach(folder Styles1 Styles2 Styles3 Styles4 Styles5 User)
  install(DIRECTORY ${VELMORA_BIN_DIR}/${folder} DESTINATION ${VELMORA_PKG_SHIPPED})
endforeach()
install(DIRECTORY DESTINATION ${VELMORA_PKG_SHIPPED}/Gallery)
install(DIRECTORY DESTINATION ${VELMORA_PKG_SHIPPED}/Temp)

# Desktop entry and icons, as scripts/install-desktop.sh installs them for a portable copy.
file(READ resources/desktop/velmora9.desktop.in VELMORA_DESKTOP_ENTRY)
string(REPLACE "@EXEC@" "velmora9" VELMORA_DESKTOP_ENTRY "${VELMORA_DESKTOP_ENTRY}")
string(REPLACE "@TRYEXEC@" "velmora9" VELMORA_DESKTOP_ENTRY "${VELMORA_DESKTOP_ENTRY}")
file(WRITE ${VELMORA_PKG_STAGE}/velmora9.desktop "${VELMORA_DESKTOP_ENTRY}")
install(FILES ${VELMORA_PKG_STAGE}/velmora9.desktop DESTINATION share/applications)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES resources/desktop/velmora9-${size}.png DESTINATION share/icons/hicolor/${size}x${size}/apps
          RENAME velmora9.png)
endforeach()
install(FILES resources/desktop/velmora9.svg DESTINATION share/icons/hicolor/scalable/apps)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora9)
set(CPACK_PACKAGE_VENDOR "Velmora")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION}.0)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Hairstyle designer: try hairstyles and hair colours on a portrait photo")
set(CPACK_PACKAGE_DESCRIPTION "Velmora lays hairstyles from its library over a portrait photo, fits and\n recolours them, and saves, prints or collects the results in a gallery.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Velmora developers <velmora@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# Libraries from dpkg-shlibdeps (OpenCV's as the modules the program links,
# libopencv-core406 and so on, never a development package); the Qt plug-ins,
# the toolkit's translations (its dialogs in the user's language) and the face
# cascades of opencv-data, which it cannot see, are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-image-formats-plugins, opencv-data, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sane-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
