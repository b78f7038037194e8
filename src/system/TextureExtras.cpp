// Texture manager operations the game does not call: releases by list,
// lookups by name, the debug listing and the state vector of a texture row.
#include "TextureManager.h"

#include "GLState.h"
#include "Graphics.h"

#include <cassert>
#include <cstdio>
#include <cstring>

void TextureManager::Release(const int* pal, int size) {
    for (int i = 0; i < size; ++i)
        Release(pal[i]);
}

int TextureManager::GetTexIndex(const char* filename) const {
    for (int i = 0; i < m_texMaxNum; ++i)
        if (m_texInfo[i].filename && strcmp(m_texInfo[i].filename, filename) == 0)
            return i;
    // An unknown name stops a build with asserts; without them the -1 goes back, and LoadTexture
    // by name returns it without loading.
    assert(0);
    return -1;
}

void TextureManager::PrintTexInfo() const {
    printf("\ntexture info------------------------------------");
    int sum = 0;
    for (int i = 0; i < m_texMaxNum; ++i) {
        const TexInfo& r = m_texInfo[i];
        // Counts two bytes a texel whatever the format, rounded down: 64 by 64 gives 8.
        const int kb = r.width * r.height * 2 / 1024;
        if (r.size != 0)
            printf("\ntex%2d,%s,\tsize %dk,\tpic w %d,\th %d,\tid %d", i, r.filename, kb, r.width, r.height,
                   int(r.name));
        if (r.name != kNoTexture)
            sum += kb;
    }
    printf("\ntexture debug  sum is %d k, %d m", sum, sum / 1024);
}

void TextureManager::LoadImageList(char*, int) {}

int LoadTexture(const char* filename) {
    int texIdx = TextureManager::getInstance()->GetTexIndex(filename);
    if (texIdx >= 0)
        LoadTexture(texIdx);
    return texIdx;
}

const CustomShaderInfo* GetShaderInfo(int id) { return &gGLShaders[id]; }

namespace {
// Last index of the 15 rows of gGLShaders; the search below must not step past it.
const int kLastShaderRow = 14;

// A row with both flag bits also suits a request for one of them. The last return assumes a tint,
// since the caller asks only when a transform or a tint is pending.
bool RowFits(const CustomShaderInfo& row, bool transformed, bool tinted) {
    if (transformed && tinted)
        return (row.Flag & 3) == 3;
    if (transformed)
        return (row.Flag & 2) != 0;
    return (row.Flag & 1) != 0;
}
}  // namespace

void setStateVector(int id) {
    if (g2DCustomShaderVector != KSL_BSV_INVALID) {
        KSLGLStateVector_SetCurrentToBuiltin(g2DCustomShaderVector);
    } else {
        int chosen = id;
        const int t = g2DCommRI.transform;
        if (t & (IS_ROT | IS_SCALE | IS_UNIFORMCOLOR)) {
            const bool transformed = (t & (IS_ROT | IS_SCALE)) != 0;
            const bool tinted = (t & IS_UNIFORMCOLOR) != 0;
            // The rows of one format are adjacent, so the search ends where the format changes.
            // From id 5 a scaled picture gets row 6 and a tinted one row 7; from id 11 a tint
            // finds no row, and id itself stays chosen.
            for (int row = id; row <= kLastShaderRow && gGLShaders[row].imgFmt == gGLShaders[id].imgFmt; ++row)
                if (RowFits(gGLShaders[row], transformed, tinted)) {
                    chosen = row;
                    break;
                }
        }
        KSLGLStateVector_SetCurrentToBuiltin(gGLShaders[chosen].ShaderVector);
    }
    glActiveTexture(GL_TEXTURE0);
}
