# Debian packages from the install components: libcryptolink1 (runtime),
# libcryptolink-dev (development), vaultcheck-cli (cli: the command line and
# hsmsim, no desktop toolkit, no library of ours) and vaultcheck (dialog). Built by
# scripts/package.sh with `cpack -G DEB`.
set(CPACK_PACKAGE_NAME vaultcheck)
set(CPACK_PACKAGE_VENDOR "vaultcheck developers")
set(CPACK_PACKAGE_CONTACT "vaultcheck developers <maintainers@vaultcheck.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's synopsis is the first line of its own description below.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_PACKAGE_HOMEPAGE_URL ${PROJECT_HOMEPAGE_URL})
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development cli dialog)

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies on system libraries come from dpkg-shlibdeps; the private
# directory lets it see the library these packages themselves provide,
# where the build puts it (cmake/install-rules.cmake).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
get_target_property(built_library_dir cryptolink LIBRARY_OUTPUT_DIRECTORY)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${built_library_dir})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
# Each package depends on the exact version of the ones its component needs.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME libcryptolink${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
    "payment HSM exchange library\ncryptolink opens a TCP connection to a payment HSM, makes one\nrequest-and-reply exchange on it and closes it, and converts between\nbytes and hex text, behind a plain C API of six functions.")
# The library's cache is brought up to date by dpkg's ldconfig trigger
# alone (packaging/debian/triggers). CPack writes postinst and postrm
# scripts that call ldconfig as well for a package with a shared library,
# unless the control files name scripts of their own: these names, with no
# file behind them, keep CPack from writing its scripts and add none (CPack
# warns of the missing files, which is expected).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/triggers
    ${PROJECT_SOURCE_DIR}/packaging/debian/trigger-only/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/trigger-only/postrm)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libcryptolink-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
    "payment HSM exchange library - development files\nThe header, the CMake package and the pkg-config file for building\nprograms against cryptolink.")

set(CPACK_DEBIAN_CLI_PACKAGE_NAME vaultcheck-cli)
set(CPACK_DEBIAN_CLI_PACKAGE_SECTION net)
set(CPACK_DEBIAN_CLI_DESCRIPTION
    "test tool for payment HSMs reached over TCP/IP - command line\nvaultcheck-cli sends a request to a payment HSM in the TRX48, RACAL or\nCPCC framing and prints the reply, decodes RACAL replies and runs load\ntests; hsmsim is a stand-in HSM for trying it out on loopback. Neither\nneeds a desktop toolkit.")

set(CPACK_DEBIAN_DIALOG_PACKAGE_NAME vaultcheck)
set(CPACK_DEBIAN_DIALOG_PACKAGE_SECTION net)
# Qt's own texts in Chinese come from translation files that no shared
# library scan can see.
set(CPACK_DEBIAN_DIALOG_PACKAGE_DEPENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_DIALOG_DESCRIPTION
    "test tool for payment HSMs reached over TCP/IP - dialog\nvaultcheck sends one hand-written request to a payment HSM in the\nTRX48, RACAL or CPCC framing and shows the reply, in a Qt dialog. It\ncomes with the command line and the stand-in HSM of vaultcheck-cli.")

include(CPack)
cpack_add_component(runtime DISPLAY_NAME "cryptolink library")
cpack_add_component(development DISPLAY_NAME "cryptolink development files" DEPENDS runtime)
# The command line carries cryptolink's functions (cli/CMakeLists.txt) and
# hsmsim needs none: a headless host installs the cli package alone.
cpack_add_component(cli DISPLAY_NAME "vaultcheck command line and stand-in HSM")
cpack_add_component(dialog DISPLAY_NAME "vaultcheck dialog" DEPENDS runtime cli)

# Debian policy: each package documents its copyright and changes.
foreach(component IN ITEMS runtime development cli dialog)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
        COMPONENT ${component}
        EXCLUDE_FROM_ALL)
    install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
        COMPONENT ${component}
        EXCLUDE_FROM_ALL)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
# gzip -n: no name or time stamp, so the same changelog packs the same.
add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
    COMMAND gzip -9nc ${PROJECT_BINARY_DIR}/packaging/changelog > ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog)
add_custom_target(debian-changelog ALL DEPENDS ${PROJECT_BINARY_DIR}/packaging/changelog.Debian.gz)
