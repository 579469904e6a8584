# Build-time settings. Every value that names an outside endpoint or a
# shipped constant lives here; the defaults belong to the project's own
# invented domain so that nothing reaches a real service by accident.
set(CS_PLUGIN_BUILD_NUMBER "397" CACHE STRING "Build number of the plug-in (decimal)")
set(CS_STAGING_API_HOST "api.stage.velmora.example" CACHE STRING "Host name of the staging API endpoint of the platform")
set(CS_HOST_PLUGIN_REPO_URL "https://plugins.velmora.example" CACHE STRING "URL of the maker's plug-in repository, the default entry of a new host configuration")
set(CS_CF_COMMUNITY_PLUGIN_REPO_URL "https://plugins.cf-community.velmora.example" CACHE STRING "URL of the community plug-in repository, the default entry of a new Cloud Foundry configuration")
set(CS_HOST_CLI_INFO_ENDPOINT "https://clis.velmora.example/info" CACHE STRING "Default URL of the host CLI's version-information document")
