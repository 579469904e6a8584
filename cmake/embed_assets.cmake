# cs_embed_assets(<target> <folder> <asset prefix> <function> <header>)
# Compiles every *.json message catalog of <folder> into <target> as a
# checked and packed asset named <asset prefix><file name>
# (see src/sdk/i18n/catalog.h); the generated source defines
# `const sdk::i18n::AssetTable& <function>()`, declared in <header>. The
# packing tool cs-embed-assets is built from tools/embed.
function(cs_embed_assets target folder prefix function header)
  file(GLOB inputs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.json)
  list(SORT inputs)
  set(output ${CMAKE_BINARY_DIR}/generated/${target}_assets.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND cs-embed-assets --out ${output} --header ${header} --function ${function}
            --prefix ${prefix} --catalogs ${inputs}
    DEPENDS cs-embed-assets ${inputs}
    COMMENT "Packing the assets of ${folder}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()
