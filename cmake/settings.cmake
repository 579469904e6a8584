# Build-time settings. Every value that names an outside endpoint or a
# shipped constant lives here; the defaults belong to the project's own
# invented domain so that nothing reaches a real service by accident.
set(CS_PLUGIN_BUILD_NUMBER "397" CACHE STRING "Build number of the plug-in (decimal)")
set(CS_STAGING_API_HOST "api.stage.velmora.example" CACHE STRING "Host name of the staging API endpoint of the platform")
