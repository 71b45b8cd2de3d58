// Vertex colour times the main texture and the main colour.
uniform vec4 _Color;

void main() {
    Clip();
    fragColor = texture(_MainTex, vUv) * vColor * _Color;
}
