// ZipLibrary: libzip, loaded when the first archive is unpacked.
//
// Only cluster-config reads ZIP archives, yet linking libzip maps it with
// libcrypto and libbz2 at every process start (~3 ms and ~2 MiB, the
// metadata query included). The library is opened with dlopen the first
// time an archive is unpacked instead.
#pragma once

#include <zip.h>

#include "sdk/base/result.h"

namespace cs::resources {

// The libzip entry points the kube configuration download uses.
struct ZipLibrary {
  void (*error_init)(zip_error_t* error);
  void (*error_fini)(zip_error_t* error);
  const char* (*error_strerror)(zip_error_t* error);
  zip_source_t* (*source_buffer_create)(const void* data, zip_uint64_t length, int freep,
                                        zip_error_t* error);
  void (*source_free)(zip_source_t* source);
  zip_t* (*open_from_source)(zip_source_t* source, int flags, zip_error_t* error);
  void (*discard)(zip_t* archive);
  zip_error_t* (*get_error)(zip_t* archive);
  zip_int64_t (*get_num_entries)(zip_t* archive, zip_flags_t flags);
  const char* (*get_name)(zip_t* archive, zip_uint64_t index, zip_flags_t flags);
  int (*file_get_external_attributes)(zip_t* archive, zip_uint64_t index, zip_flags_t flags,
                                      zip_uint8_t* system, zip_uint32_t* attributes);
  zip_file_t* (*fopen_index)(zip_t* archive, zip_uint64_t index, zip_flags_t flags);
  zip_int64_t (*fread)(zip_file_t* file, void* buffer, zip_uint64_t length);
  zip_error_t* (*file_get_error)(zip_file_t* file);
  int (*fclose)(zip_file_t* file);
};

// Opens libzip on the first call; later calls return the same table, or
// the same error ("cannot load libzip.so.4: ...").
sdk::Result<const ZipLibrary*> LoadZip();

}  // namespace cs::resources
