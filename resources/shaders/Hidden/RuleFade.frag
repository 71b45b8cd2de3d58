// Rule-image transition: where the rule image's grey is below Rate the camera image shows;
// elsewhere it is transparent, so what lies beneath shows. Rate 1 shows all of it.
uniform float Rate;
uniform sampler2D _RuleTex;

void main() {
    vec4 c = texture(_MainTex, vUv);
    float shown = Rate >= 1.0 ? 1.0 : step(texture(_RuleTex, vUv).r, Rate - 0.0001);
    fragColor = vec4(c.rgb, c.a * shown);
}
