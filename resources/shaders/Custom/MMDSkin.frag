// Model meshes: the vertices arrive as given, and the bone and morph properties ("_BonePos",
// "_BoneRot", "_VMorphs", "_VMorphsCount") stay in the material for the code that poses the
// mesh. The colour is the sprite shader's: vertex colour times the main texture and colour.
uniform vec4 _Color;

void main() {
    Clip();
    fragColor = texture(_MainTex, vUv) * vColor * _Color;
}
