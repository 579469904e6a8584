# Build-time settings. Every value that names an outside endpoint or a
# shipped constant lives here; the defaults belong to the project's own
# invented domain so that nothing reaches a real service by accident.
set(CS_PLUGIN_BUILD_NUMBER "397" CACHE STRING "Build number of the plug-in (decimal)")
if(NOT CS_PLUGIN_BUILD_NUMBER MATCHES "^[0-9]*$")
  message(FATAL_ERROR "CS_PLUGIN_BUILD_NUMBER must be a decimal number (empty for a development build), not '${CS_PLUGIN_BUILD_NUMBER}'")
endif()
set(CS_STAGING_API_HOST "api.stage.velmora.example" CACHE STRING "Host name of the staging API endpoint of the platform")
set(CS_HOST_PLUGIN_REPO_URL "https://plugins.velmora.example" CACHE STRING "URL of the maker's plug-in repository, the default entry of a new host configuration")
# Listings of this plug-in's published versions in the production and stage
# plug-in repositories (the update reminder); VELMORA_CS_PLUGIN_REPO_URL and
# VELMORA_CS_PLUGIN_STAGE_REPO_URL override them at run time.
set(CS_PLUGIN_REPO_LISTING_URL "https://plugins.velmora.example/vk/list/container-service" CACHE STRING "Listing URL of this plug-in in the production plug-in repository")
set(CS_PLUGIN_STAGE_REPO_LISTING_URL "https://plugins.stage.velmora.example/vk/list/container-service" CACHE STRING "Listing URL of this plug-in in the stage plug-in repository")
set(CS_CF_COMMUNITY_PLUGIN_REPO_URL "https://plugins.cf-community.velmora.example" CACHE STRING "URL of the community plug-in repository, the default entry of a new Cloud Foundry configuration")
set(CS_HOST_CLI_INFO_ENDPOINT "https://clis.velmora.example/info" CACHE STRING "Default URL of the host CLI's version-information document")
# Regional endpoints of the container service (scheme and host, no trailing slash).
set(CS_SERVICE_URL_US_SOUTH "https://containers.us-south.velmora.example" CACHE STRING "Container service endpoint of US South, also the default endpoint")
set(CS_SERVICE_URL_US_EAST "https://containers.us-east.velmora.example" CACHE STRING "Container service endpoint of US East")
set(CS_SERVICE_URL_AP_NORTH "https://containers.ap-north.velmora.example" CACHE STRING "Container service endpoint of AP North")
set(CS_SERVICE_URL_EU_CENTRAL "https://containers.eu-central.velmora.example" CACHE STRING "Container service endpoint of EU Central")
set(CS_SERVICE_URL_UK_SOUTH "https://containers.uk-south.velmora.example" CACHE STRING "Container service endpoint of UK South")
set(CS_SERVICE_URL_AP_SOUTH "https://containers.ap-south.velmora.example" CACHE STRING "Container service endpoint of AP South")
set(CS_SERVICE_URL_STAGING "https://containers.stage.velmora.example" CACHE STRING "Container service endpoint of the staging environment")
# Host names of the platform API endpoints by region; the host's API endpoint
# is matched against them to choose the container service endpoint.
set(CS_PLATFORM_API_HOST_US_SOUTH "api.us-south.velmora.example" CACHE STRING "Host name of the US South platform API endpoint")
set(CS_PLATFORM_API_HOST_EU_DE "api.eu-de.velmora.example" CACHE STRING "Host name of the EU Germany platform API endpoint")
set(CS_PLATFORM_API_HOST_UK "api.eu-gb.velmora.example" CACHE STRING "Host name of the United Kingdom platform API endpoint")
set(CS_PLATFORM_API_HOST_SYDNEY "api.au-syd.velmora.example" CACHE STRING "Host name of the Sydney platform API endpoint")
set(CS_CLUSTER_RELEASE_NOTES_URL "https://docs.velmora.example/containers/cs_versions.html" CACHE STRING "Documentation page about cluster updates and Kubernetes version notes")
set(CS_WORKER_RELEASE_NOTES_URL "https://docs.velmora.example/docs/containers/cs_cluster.html#cs_cluster_worker_update" CACHE STRING "Documentation page about worker node updates")
set(CS_IAM_CLIENT_SECRET "vk" CACHE STRING "Client secret of the host CLI at the identity token endpoint (client id vk); VELMORA_IAM_CLIENT_SECRET overrides it at run time")
