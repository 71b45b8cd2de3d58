// Camera effect: the image in sepia tone.
void main() {
    vec4 c = texture(_MainTex, vUv);
    fragColor = vec4(SepiaTone(c.rgb), c.a);
}
