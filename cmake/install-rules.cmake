include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(CRYPTOLINK_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(cryptolink_config_dir ${CMAKE_INSTALL_LIBDIR}/cmake/cryptolink)

install(TARGETS cryptolink
    EXPORT cryptolinkTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES
    ${PROJECT_SOURCE_DIR}/hsmlink/include/cryptolink.h
    ${PROJECT_BINARY_DIR}/hsmlink/include/cryptolink_export.h
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

install(EXPORT cryptolinkTargets
    NAMESPACE cryptolink::
    DESTINATION ${cryptolink_config_dir})
write_basic_package_version_file(
    ${PROJECT_BINARY_DIR}/cryptolinkConfigVersion.cmake
    VERSION ${CRYPTOLINK_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_SOURCE_DIR}/cmake/cryptolinkConfig.cmake
    ${PROJECT_BINARY_DIR}/cryptolinkConfigVersion.cmake
    DESTINATION ${cryptolink_config_dir})

# Relative to the .pc file, so an installed tree can be moved or staged.
file(RELATIVE_PATH CRYPTOLINK_PC_TO_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
configure_file(${PROJECT_SOURCE_DIR}/cmake/cryptolink.pc.in ${PROJECT_BINARY_DIR}/cryptolink.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/cryptolink.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The programs and their desktop entry, where they are built.
foreach(program IN ITEMS vaultcheck vaultcheck-cli hsmsim)
    if(TARGET ${program})
        # Installed programs find the library beside them, wherever the prefix.
        set_target_properties(${program} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
        install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    endif()
endforeach()
if(TARGET vaultcheck)
    install(FILES ${PROJECT_SOURCE_DIR}/tester/res/vaultcheck.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/tester/res/vaultcheck.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/64x64/apps)
endif()
