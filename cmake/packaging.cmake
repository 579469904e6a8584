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
                          ${CMAKE_SOURCE_DIR}/src/docgen/completion_script.cpp)
target_include_directories(docgen PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(docgen PUBLIC plugin_models)
add_executable(cs-docgen ${CMAKE_SOURCE_DIR}/src/docgen/cs_docgen.cpp)
target_link_libraries(cs-docgen PRIVATE docgen)

set(CS_DOCS_DIR ${CMAKE_BINARY_DIR}/docs)
add_custom_command(
  OUTPUT ${CS_DOCS_DIR}/docs.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${CS_DOCS_DIR}/share
  COMMAND cs-docgen ${CS_DOCS_DIR} ${CS_PACKAGE_VERSION}
  COMMAND ${CMAKE_COMMAND} -E touch ${CS_DOCS_DIR}/docs.stamp
  DEPENDS cs-docgen
  COMMENT "Generating manual pages and shell completions")
add_custom_target(docs ALL DEPENDS ${CS_DOCS_DIR}/docs.stamp)

install(TARGETS container-service RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CS_DOCS_DIR}/share/ DESTINATION ${CMAKE_INSTALL_DATADIR})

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
set(CPACK_PACKAGE_CONTACT "container-service maintainers <container-service@velmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Velmora CLI plug-in for Kubernetes clusters on the Orvane Cloud container service (vk cs)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CS_CURL_PACKAGE}, ${CS_ZIP_PACKAGE}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates")
include(CPack)
