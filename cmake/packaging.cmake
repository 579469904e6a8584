# Manual pages, shell completions, installation and the Debian package.
#
# cs-docgen writes the pages and completion scripts from the command table
# into ${CMAKE_BINARY_DIR}/docs/share on every build, so they follow the
# help. `cmake --install` puts the plug-in, the pages and the scripts under
# the prefix; `cpack -G DEB` builds the package from the same install rules.
include(GNUInstallDirs)

if(CS_PLUGIN_BUILD_NUMBER STREQUAL "")
  set(CS_PACKAGE_VERSION 0.1.0)
else()
  set(CS_PACKAGE_VERSION 0.1.${CS_PLUGIN_BUILD_NUMBER})
endif()

add_library(docgen STATIC ${CMAKE_SOURCE_DIR}/src/docgen/man_page.cpp
                          ${CMAKE_SOURCE_DIR}/src/docgen/file_format.cpp
                          ${CMAKE_SOURCE_DIR}/src/docgen/completion_arguments.cpp
                          ${CMAKE_SOURCE_DIR}/src/docgen/completion_script.cpp)
target_include_directories(docgen PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(docgen PUBLIC plugin_models)
add_executable(cs-docgen ${CMAKE_SOURCE_DIR}/src/docgen/cs_docgen.cpp)
target_link_libraries(cs-docgen PRIVATE docgen)

# The pages are installed compressed (gzip -n: no name or time stamp, so a
# rebuild gives the same bytes); the plain ones stay for the tests.
set(CS_DOCS_DIR ${CMAKE_BINARY_DIR}/docs)
add_custom_command(
  OUTPUT ${CS_DOCS_DIR}/docs.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CS_DOCS_DIR}/share
  COMMAND cs-docgen ${CS_DOCS_DIR} ${CS_PACKAGE_VERSION}
  COMMAND sh -c "gzip -9nkf '${CS_DOCS_DIR}'/share/man/man1/*.1"
  COMMAND ${CMAKE_COMMAND} -E touch ${CS_DOCS_DIR}/docs.stamp
  DEPENDS cs-docgen
  COMMENT "Generating manual pages and shell completions")
add_custom_target(docs ALL DEPENDS ${CS_DOCS_DIR}/docs.stamp)

# The program users install is small: its debug information moves to
# container-service.debug next to it, linked by .gnu_debuglink (name and
# checksum) and by the build ID, so a debugger or a crash report still
# resolves it. The .comment section (compiler versions) goes too. The
# sanitizer and fuzz builds keep everything in place.
option(CS_SPLIT_DEBUG "Move the debug information of container-service into a file of its own" ON)
if(CS_SPLIT_DEBUG AND NOT CS_SANITIZE)
  find_program(CS_OBJCOPY NAMES objcopy REQUIRED)
  add_custom_command(
    TARGET container-service POST_BUILD
    COMMAND ${CS_OBJCOPY} --only-keep-debug --compress-debug-sections=zlib
            $<TARGET_FILE:container-service> $<TARGET_FILE:container-service>.debug
    COMMAND ${CS_OBJCOPY} --strip-all --remove-section=.comment
            --add-gnu-debuglink=$<TARGET_FILE:container-service>.debug
            $<TARGET_FILE:container-service>
    COMMENT "Splitting the debug information of container-service"
    VERBATIM)
  # `cmake --install build --component debug` puts it where debuggers look
  # up a program's debug file by its path.
  install(FILES $<TARGET_FILE:container-service>.debug
          DESTINATION ${CMAKE_INSTALL_LIBDIR}/debug${CMAKE_INSTALL_FULL_BINDIR}
          COMPONENT debug EXCLUDE_FROM_ALL)
endif()

install(TARGETS container-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CS_DOCS_DIR}/share/ DESTINATION ${CMAKE_INSTALL_DATADIR}
        PATTERN "*.1" EXCLUDE)

# What a Debian package documents of itself: the licence in the
# machine-readable form and the package's change log.
string(TIMESTAMP CS_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(CS_DEBIAN_VERSION ${CS_PACKAGE_VERSION}-1)
set(CPACK_PACKAGE_CONTACT "container-service maintainers <container-service@velmora.example>")
set(CS_PACKAGE_DOC_DIR ${CMAKE_BINARY_DIR}/package-doc)
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CS_PACKAGE_DOC_DIR}/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nf ${CS_PACKAGE_DOC_DIR}/changelog.Debian)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright ${CS_PACKAGE_DOC_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/container-service)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME container-service)

# The plug-in opens libcurl and libzip with dlopen (curl_library.cpp,
# zip_library.cpp), so no linker-based dependency scan sees them: the
# package declares the packages that hold these sonames on the build
# machine. Linked libraries come from dpkg-shlibdeps as usual.
function(cs_package_of soname fallback out)
  set(package ${fallback})
  find_program(DPKG_QUERY dpkg-query)
  if(DPKG_QUERY)
    execute_process(COMMAND ${DPKG_QUERY} -S "*/${soname}" OUTPUT_VARIABLE found
                    ERROR_QUIET RESULT_VARIABLE status)
    if(status EQUAL 0 AND found MATCHES "^([^:,\n]+)[:,]")
      set(package ${CMAKE_MATCH_1})
    endif()
  endif()
  set(${out} ${package} PARENT_SCOPE)
endfunction()
cs_package_of(libcurl.so.4 libcurl4 CS_CURL_PACKAGE)
cs_package_of(libzip.so.4 libzip4 CS_ZIP_PACKAGE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME container-service)
set(CPACK_PACKAGE_VERSION ${CS_PACKAGE_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kubernetes clusters on Orvane Cloud from the Velmora CLI")
# The synopsis (the summary) comes first on its own; this is the rest.
set(CPACK_PACKAGE_DESCRIPTION
    "The container-service plug-in of the Velmora cloud command-line interface
(vk) manages Kubernetes clusters on the Orvane Cloud container service:
clusters, worker nodes, kube configurations for kubectl, subnets, service
bindings, log forwarding, load balancers, webhooks and credentials, as
the commands of vk cs.
.
The package holds the plug-in program, a manual page per command and
completion of vk cs commands, flags and cluster names for bash, zsh and
fish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The build strips the program itself and keeps its debug file (above).
set(CPACK_STRIP_FILES OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CS_CURL_PACKAGE}, ${CS_ZIP_PACKAGE}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
include(CPack)
