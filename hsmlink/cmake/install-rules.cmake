# The library's install rules: the shared library in the runtime component,
# everything a program built against it needs in the development component.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(cryptolink_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/cryptolink)

install(TARGETS cryptolink
    EXPORT cryptolinkTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
    ${PROJECT_SOURCE_DIR}/include/cryptolink.h
    ${PROJECT_BINARY_DIR}/include/cryptolink_export.h
    ${PROJECT_BINARY_DIR}/include/cryptolink_version.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT development)

install(EXPORT cryptolinkTargets
    NAMESPACE cryptolink::
    DESTINATION ${cryptolink_config_dir}
    COMPONENT development)
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/cryptolinkConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_SOURCE_DIR}/cmake/cryptolinkConfig.cmake
    ${PROJECT_BINARY_DIR}/cryptolinkConfigVersion.cmake
    DESTINATION ${cryptolink_config_dir}
    COMPONENT development)

# Relative to the .pc file, so an installed tree can be moved or staged.
file(RELATIVE_PATH CRYPTOLINK_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
configure_file(${PROJECT_SOURCE_DIR}/cmake/cryptolink.pc.in ${PROJECT_BINARY_DIR}/cryptolink.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cryptolink.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT development)
