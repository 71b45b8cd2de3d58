// Skinned models: MMDSkin.vert poses the vertices from the bone and morph arrays ("_BonePos",
// "_BoneRot", "_VMorphs", "_VMorphsCount"). The colour is the sprite shader's: vertex colour
// times the main texture and colour.
uniform vec4 _Color;

void main() {
    Clip();
    fragColor = texture(_MainTex, vUv) * vColor * _Color;
}
