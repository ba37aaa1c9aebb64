#ifndef VESSORA_EXPORT_GLTF_H
#define VESSORA_EXPORT_GLTF_H

#include "export/bytes.h"
#include "model/solid.h"

/* The solid as binary glTF 2.0 (.glb), for viewers: in metres, as glTF
   measures, the mug standing on glTF's up axis, y; each shell a mesh of
   its own node, both of the mug's green. */
void writeGltf(const Solid &solid, double scale, Bytes *out);

#endif
